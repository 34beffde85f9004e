// The program's only UTF-8 <-> UTF-16 conversions. Every other file that needs
// wide text for a Windows call, or narrow text from one, goes through these.
#pragma once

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

// By-value forms of the two above.
std::wstring Utf8ToWide(const std::string& in);
std::string WideToUtf8(const std::wstring& in);

// As Utf8ToWide; a null pointer is taken as "".
std::wstring Utf8CStrToWide(const char* text);

}  // namespace Quellon::ZULDesktopSDK
