#include "storage/string_matcher.h"

#include "storage/internal/text_case.h"

namespace Quellon::ZULDesktopSDK {

namespace {

// The runtime's tolower in the default locale: A-Z only, every other unit as it is.
std::wstring LowerAsciiLetters(std::wstring text) {
    for (wchar_t& unit : text) {
        if (unit >= L'A' && unit <= L'Z') {
            unit = static_cast<wchar_t>(unit - L'A' + L'a');
        }
    }
    return text;
}

std::wregex Compile(const std::wstring& expression) {
    return std::wregex(expression, std::regex_constants::ECMAScript | std::regex_constants::icase);
}

}  // namespace

StdStringMatcher::~StdStringMatcher() = default;

StdStringMatcherSimple::StdStringMatcherSimple(const wchar_t* pattern, bool caseSensitive, MatchMode mode)
    : pattern_(pattern != nullptr ? pattern : L""),
      loweredPattern_(caseSensitive ? std::wstring() : LowerAsciiLetters(pattern_)),
      caseSensitive_(caseSensitive),
      mode_(mode) {}

StdStringMatcherSimple::~StdStringMatcherSimple() = default;

std::int32_t StdStringMatcherSimple::Match(const std::wstring& text) const {
    if (mode_ == MatchMode::Equal) {
        if (caseSensitive_) {
            return pattern_.compare(text);
        }
        return CompareNoCase(pattern_.c_str(), text.c_str());
    }
    const std::wstring subject = caseSensitive_ ? text : LowerAsciiLetters(text);
    const std::wstring& wanted = caseSensitive_ ? pattern_ : loweredPattern_;
    // Unsigned on purpose: a pattern longer than the text starts past the end,
    // where find() finds nothing.
    const std::size_t start = mode_ == MatchMode::EndsWith ? subject.size() - wanted.size() : 0;
    const std::size_t found = subject.find(wanted, start);
    if (found == std::wstring::npos) {
        return -1;
    }
    switch (mode_) {
        case MatchMode::StartsWith:
        case MatchMode::EndsWith:
            return found == start ? 0 : -1;
        case MatchMode::Contains:
            return 0;
        default:
            return -1;
    }
}

StdStringMatcherRegEx::StdStringMatcherRegEx(const wchar_t* pattern)
    : expression_(Compile(pattern != nullptr ? pattern : L"")) {}

StdStringMatcherRegEx::~StdStringMatcherRegEx() = default;

void StdStringMatcherRegEx::SetPattern(const wchar_t* pattern) {
    expression_ = Compile(pattern != nullptr ? pattern : L"");
}

std::int32_t StdStringMatcherRegEx::Match(const std::wstring& text) const {
    return std::regex_match(text, expression_) ? 0 : 1;
}

StdStringMatcherWildCard::StdStringMatcherWildCard(const wchar_t* pattern) : StdStringMatcherRegEx(nullptr) {
    SetPattern(pattern);
}

StdStringMatcherWildCard::~StdStringMatcherWildCard() = default;

void StdStringMatcherWildCard::SetPattern(const wchar_t* pattern) {
    StdStringMatcherRegEx::SetPattern(WildCardToRegEx(pattern).c_str());
}

std::wstring WildCardToRegEx(const wchar_t* pattern) {
    std::wstring expression;
    if (pattern == nullptr) {
        return expression;
    }
    const std::wstring list(pattern);
    std::size_t begin = 0;
    while (begin <= list.size()) {
        std::size_t end = list.find(L';', begin);
        if (end == std::wstring::npos) {
            end = list.size();
        }
        if (end > begin) {
            if (!expression.empty()) {
                expression += L'|';
            }
            expression += L'(';
            for (std::size_t i = begin; i < end; ++i) {
                if (list[i] == L'*') {
                    expression += L".*";
                } else if (list[i] == L'.') {
                    expression += L"\\.";
                } else {
                    expression += list[i];
                }
            }
            expression += L')';
        }
        begin = end + 1;
    }
    return expression;
}

std::unique_ptr<StdStringMatcher> CreateStringMatcher(const wchar_t* pattern, bool plainSuffix) {
    if (pattern == nullptr) {
        return nullptr;
    }
    if (plainSuffix) {
        return std::make_unique<StdStringMatcherSimple>(pattern, false, MatchMode::EndsWith);
    }
    return std::make_unique<StdStringMatcherWildCard>(pattern);
}

}  // namespace Quellon::ZULDesktopSDK
