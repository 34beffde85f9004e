// The SDK client's text handle: null, or one UTF-8 text with a UTF-16 copy
// made on the first wide use.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "json/inline_text.h"

namespace Quellon::ZULDesktopSDK {

// A nullable handle with value semantics: copying copies the text, destroying
// frees it. Null and empty are distinct states that compare equal. The stored
// text never contains a NUL: every way in cuts the text at its first NUL.
// Texts of up to InlineText::kInlineBytes bytes (names, ids, session ids, most
// values) live inside the object, so that making one allocates nothing.
// Thread safety: none of its own. Concurrent reads are safe only while nobody
// writes; WideCStr fills the wide cache and so counts as a write.
class SdkString {
public:
    // A null handle.
    SdkString() noexcept = default;
    ~SdkString();
    // Deep copy: the same narrow text and no wide copy.
    SdkString(const SdkString& other);
    SdkString& operator=(const SdkString& other);
    // Takes the other's text; the other becomes null. Texts read from either
    // before are no longer valid.
    SdkString(SdkString&& other) noexcept;
    SdkString& operator=(SdkString&& other) noexcept;

    // Null gives a null handle; otherwise the text up to its first NUL.
    static SdkString FromCString(const char* text);
    // Always non-null, even for an empty string; cut at the first NUL.
    static SdkString FromStdString(const std::string& text);
    // Null gives a null handle; otherwise converted with WideToUtf8 (a failed
    // conversion gives an empty, non-null handle).
    static SdkString FromWide(const wchar_t* text);
    // As the copy constructor: null stays null, the wide copy is not carried.
    static SdkString Copy(const SdkString& other);
    // The token a default-formatted narrow string stream writes for the number
    // (general notation, six significant digits): 0.5, 1e+07.
    static SdkString FromNumber(double number);

    // Null makes the handle null. Otherwise the text up to its first NUL is
    // stored (text may point into this handle's own text), and the wide copy
    // is emptied.
    void Assign(const char* text);
    // Null as Assign(nullptr); otherwise stored after WideToUtf8 (a failed
    // conversion stores empty text, never null).
    void AssignWide(const wchar_t* text);
    // Replaces this handle by Concat(*this, other); the result is never null.
    void Append(const SdkString& other);

    // The narrow text; a null pointer for a null handle. Valid until the next write.
    const char* CStr() const noexcept;
    // The narrow text; "" for a null handle. Valid until the next write.
    const char* TextOrEmpty() const noexcept;
    // Byte length of the narrow text; 0 for a null handle.
    std::size_t Length() const noexcept;
    // The byte at position; 0 outside 0 .. Length()-1 and for a null handle.
    char CharAt(int position) const noexcept;
    // Null for a null handle. Otherwise the UTF-16 text, converted from the
    // narrow text on first use and kept until the next assignment.
    const wchar_t* WideCStr() const;
    // A copy of the narrow text; empty for a null handle.
    std::string ToStdString() const;
    // True for a null handle (not for an empty text).
    bool IsNull() const noexcept { return null_; }

private:
    InlineText narrow_;
    mutable std::unique_ptr<std::wstring> wide_;  // made by WideCStr; emptied by every write
    bool null_ = true;
};

// Three-way comparison of the bytes as unsigned values; null and empty are
// equal to each other and sort before every non-empty text. Only the sign of
// the result has meaning.
int Compare(const SdkString& a, const SdkString& b) noexcept;
// Compare(a, b) < 0: the order of every sorted set or map of SdkString keys.
bool Less(const SdkString& a, const SdkString& b) noexcept;
// A new, always non-null handle: a's text followed by b's (null counts as empty).
SdkString Concat(const SdkString& a, const SdkString& b);

inline bool operator==(const SdkString& a, const SdkString& b) noexcept { return Compare(a, b) == 0; }
inline bool operator!=(const SdkString& a, const SdkString& b) noexcept { return Compare(a, b) != 0; }
inline bool operator<(const SdkString& a, const SdkString& b) noexcept { return Less(a, b); }

}  // namespace Quellon::ZULDesktopSDK
