// Name matchers: whether one wide text (a file or folder name, without its
// folder) matches a pattern fixed when the matcher was made. The directory walk
// filters its entries with them.
#pragma once

#include <cstdint>
#include <memory>
#include <regex>
#include <string>

namespace Quellon::ZULDesktopSDK {

// How a plain-text matcher compares. A value outside these four matches nothing.
enum class MatchMode : std::int32_t { Equal = 0, StartsWith = 1, EndsWith = 2, Contains = 3 };

// A matcher; owned by whoever made it and destroyed through this base.
// Matching does not change it, so one matcher may serve several threads at
// once as long as nobody calls SetPattern meanwhile.
class StdStringMatcher {
public:
    // 0 when text matches, nonzero when it does not (callers test only for 0).
    [[nodiscard]] virtual std::int32_t Match(const std::wstring& text) const = 0;
    virtual ~StdStringMatcher();
};

// Plain text: equal to, starting with, ending with or containing the pattern.
class StdStringMatcherSimple : public StdStringMatcher {
public:
    // pattern may be null (taken as empty). Without caseSensitive, Equal folds
    // letters as the platform's lstrcmpiW does, the other modes fold A-Z only.
    StdStringMatcherSimple(const wchar_t* pattern, bool caseSensitive, MatchMode mode);

    // 0 on a match; -1 (or, for Equal, the comparison's nonzero sign) otherwise.
    [[nodiscard]] std::int32_t Match(const std::wstring& text) const override;
    ~StdStringMatcherSimple() override;

private:
    std::wstring pattern_;
    std::wstring loweredPattern_;  // filled only without caseSensitive
    bool caseSensitive_;
    MatchMode mode_;
};

// A regular expression (ECMAScript, ignoring case) that the whole text must match.
// Case is folded by the runtime's default "C" locale, which in both builds
// folds A-Z only.
class StdStringMatcherRegEx : public StdStringMatcher {
public:
    // A null pattern compiles the empty expression, which matches only "".
    // Throws std::regex_error for an expression that is not valid.
    explicit StdStringMatcherRegEx(const wchar_t* pattern);

    // Compiles a new expression in place; same rules and error as construction.
    // On error the matcher keeps its previous expression.
    void SetPattern(const wchar_t* pattern);

    // 0 when the whole text matches, 1 otherwise.
    [[nodiscard]] std::int32_t Match(const std::wstring& text) const override;
    ~StdStringMatcherRegEx() override;

private:
    std::wregex expression_;
};

// A wildcard list such as "*.txt;*.log", matched through WildCardToRegEx.
class StdStringMatcherWildCard : public StdStringMatcherRegEx {
public:
    // pattern may be null (matches only ""). Throws std::regex_error when the
    // converted list is not a valid expression.
    explicit StdStringMatcherWildCard(const wchar_t* pattern);

    // Converts and compiles a new list in place; same rules as construction.
    void SetPattern(const wchar_t* pattern);

    ~StdStringMatcherWildCard() override;
};

// The expression for a wildcard list: tokens split at ';' (empty ones dropped,
// blanks kept), '*' -> ".*", '.' -> "\.", everything else copied, each token
// wrapped in parentheses and joined with '|'. Empty for a null pattern.
std::wstring WildCardToRegEx(const wchar_t* pattern);

// Null for a null pattern. plainSuffix: a case-insensitive EndsWith plain-text
// matcher; otherwise a wildcard list. The caller owns the result. A list that
// forms no valid expression throws std::regex_error (nothing is returned).
[[nodiscard]] std::unique_ptr<StdStringMatcher> CreateStringMatcher(const wchar_t* pattern, bool plainSuffix);

}  // namespace Quellon::ZULDesktopSDK
