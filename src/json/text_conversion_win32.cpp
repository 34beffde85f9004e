#include "base/windows_first.h"

#include "json/text_conversion.h"

namespace Quellon::ZULDesktopSDK {

namespace {

constexpr UINT kUtf8CodePage = 65001;

// Converted into out itself, sized by the first call. The text is bounded by
// the count the second call returned: an ill-formed sequence at the very end
// can swallow the terminator, and the text then holds no NUL at all.
template <typename Text>
void KeepConverted(int written, Text& out) {
    const size_t count = written > 0 ? static_cast<size_t>(written) : 0;
    const size_t bound = count < out.size() ? count : out.size();
    size_t length = 0;
    while (length < bound && out[length] != 0) {
        ++length;
    }
    out.resize(length);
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
    out.resize(static_cast<size_t>(units));
    KeepConverted(MultiByteToWideChar(kUtf8CodePage, 0, in.c_str(), -1, out.data(), units), out);
}

void WideToUtf8(const wchar_t* in, std::string& out) {
    out.clear();
    const int bytes = WideCharToMultiByte(kUtf8CodePage, 0, in, -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) {
        return;
    }
    out.resize(static_cast<size_t>(bytes));
    KeepConverted(WideCharToMultiByte(kUtf8CodePage, 0, in, -1, out.data(), bytes, nullptr, nullptr), out);
}

std::size_t WideToUtf8(const wchar_t* in, std::size_t units, char* out) noexcept {
    // ASCII, which most names and values are, is its own UTF-8: no call for it.
    std::size_t ascii = 0;
    while (ascii < units && in[ascii] < 0x80) {
        out[ascii] = static_cast<char>(in[ascii]);
        ++ascii;
    }
    if (ascii == units) {
        return units;
    }
    constexpr std::size_t kMostUnits = 0x7FFFFFFF / kMostUtf8BytesPerUnit;
    if (units > kMostUnits) {
        return 0;
    }
    // The length given, so no terminator is read or written.
    const int written = WideCharToMultiByte(kUtf8CodePage, 0, in, static_cast<int>(units), out,
                                            static_cast<int>(units * kMostUtf8BytesPerUnit), nullptr, nullptr);
    return written > 0 ? static_cast<std::size_t>(written) : 0;
}

}  // namespace Quellon::ZULDesktopSDK
