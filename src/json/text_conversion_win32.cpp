#include "base/windows_first.h"

#include "json/text_conversion.h"

#include <vector>

namespace Quellon::ZULDesktopSDK {

namespace {

constexpr UINT kUtf8CodePage = 65001;

// The converted text is bounded by the count the second call returned: an
// ill-formed sequence at the very end can swallow the terminator, and the
// buffer then holds no NUL at all.
template <typename Char, typename Text>
void TakeConverted(const std::vector<Char>& buffer, int written, Text& out) {
    size_t length = 0;
    const size_t bound = static_cast<size_t>(written) < buffer.size() ? static_cast<size_t>(written) : buffer.size();
    while (length < bound && buffer[length] != 0) {
        ++length;
    }
    out.assign(buffer.data(), length);
}

}  // namespace

// Source length -1 makes the converter stop at the first NUL and count the
// terminator, so both calls measure and convert the same text.
void Utf8ToWide(const std::string& in, std::wstring& out) {
    out.clear();
    const int units = MultiByteToWideChar(kUtf8CodePage, 0, in.c_str(), -1, nullptr, 0);
    if (units <= 0) {
        return;
    }
    std::vector<wchar_t> buffer(static_cast<size_t>(units), L'\0');
    const int written = MultiByteToWideChar(kUtf8CodePage, 0, in.c_str(), -1, buffer.data(), units);
    if (written > 0) {
        TakeConverted(buffer, written, out);
    }
}

void WideToUtf8(const std::wstring& in, std::string& out) {
    out.clear();
    const int bytes = WideCharToMultiByte(kUtf8CodePage, 0, in.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) {
        return;
    }
    std::vector<char> buffer(static_cast<size_t>(bytes), '\0');
    const int written = WideCharToMultiByte(kUtf8CodePage, 0, in.c_str(), -1, buffer.data(), bytes, nullptr, nullptr);
    if (written > 0) {
        TakeConverted(buffer, written, out);
    }
}

}  // namespace Quellon::ZULDesktopSDK
