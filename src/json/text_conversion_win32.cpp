#include "base/windows_first.h"

#include "json/text_conversion.h"

#include <vector>

namespace Quellon::ZULDesktopSDK {

namespace {
constexpr UINT kUtf8CodePage = 65001;
}

// Source length -1 makes the converter stop at the first NUL and count the
// terminator, so both calls measure and convert the same text.
void Utf8ToWide(const std::string& in, std::wstring& out) {
    out.clear();
    const int units = MultiByteToWideChar(kUtf8CodePage, 0, in.c_str(), -1, nullptr, 0);
    if (units <= 0) {
        return;
    }
    std::vector<wchar_t> buffer(static_cast<size_t>(units), L'\0');
    if (MultiByteToWideChar(kUtf8CodePage, 0, in.c_str(), -1, buffer.data(), units) > 0) {
        out.assign(buffer.data());
    }
}

void WideToUtf8(const std::wstring& in, std::string& out) {
    out.clear();
    const int bytes = WideCharToMultiByte(kUtf8CodePage, 0, in.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) {
        return;
    }
    std::vector<char> buffer(static_cast<size_t>(bytes), '\0');
    if (WideCharToMultiByte(kUtf8CodePage, 0, in.c_str(), -1, buffer.data(), bytes, nullptr, nullptr) > 0) {
        out.assign(buffer.data());
    }
}

}  // namespace Quellon::ZULDesktopSDK
