#include "json/text_conversion.h"

namespace Quellon::ZULDesktopSDK {

std::wstring Utf8ToWide(const std::string& in) {
    std::wstring out;
    Utf8ToWide(in, out);
    return out;
}

void WideToUtf8(const std::wstring& in, std::string& out) { WideToUtf8(in.c_str(), out); }

std::string WideToUtf8(const std::wstring& in) {
    std::string out;
    WideToUtf8(in, out);
    return out;
}

std::wstring Utf8CStrToWide(const char* text) { return Utf8ToWide(std::string(text != nullptr ? text : "")); }

}  // namespace Quellon::ZULDesktopSDK
