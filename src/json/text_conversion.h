// The program's only UTF-8 <-> UTF-16 conversions. Every other file that needs
// wide text for a Windows call, or narrow text from one, goes through these.
#pragma once

#include <cstddef>
#include <string>

namespace Quellon::ZULDesktopSDK {

// Empties out, then converts in (up to its first NUL) from UTF-8 to UTF-16.
// Ill-formed input is not rejected: each ill-formed sequence becomes U+FFFD.
// A conversion that fails leaves out empty; nothing else is reported.
void Utf8ToWide(const std::string& in, std::wstring& out);

// Empties out, then converts in (up to its first NUL) from UTF-16 to UTF-8.
// An unpaired surrogate becomes U+FFFD. A failure leaves out empty.
void WideToUtf8(const std::wstring& in, std::string& out);
// The same for a NUL-terminated text, which must not be null.
void WideToUtf8(const wchar_t* in, std::string& out);
// The same for the units wide units at in, a text without NUL, for a caller
// that converts many short texts without a string for each: written into out,
// which holds at least kMostUtf8BytesPerUnit * units bytes, and returns the
// bytes written (no NUL is added; 0 for a failure, as out is left empty above).
// A UTF-16 unit takes at most three bytes; the native build's UTF-32 one four.
constexpr std::size_t kMostUtf8BytesPerUnit = sizeof(wchar_t) == 2 ? 3 : 4;
std::size_t WideToUtf8(const wchar_t* in, std::size_t units, char* out) noexcept;

// By-value forms of the two above.
std::wstring Utf8ToWide(const std::string& in);
std::string WideToUtf8(const std::wstring& in);

// As Utf8ToWide; a null pointer is taken as "".
std::wstring Utf8CStrToWide(const char* text);

}  // namespace Quellon::ZULDesktopSDK
