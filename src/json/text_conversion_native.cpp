// The native build's converter. It mirrors the Windows converter's handling of
// ill-formed input: each maximal ill-formed subpart of UTF-8, and each unpaired
// surrogate, becomes U+FFFD. Wide text is UTF-32 here, but surrogate pairs in it
// are still combined, so that text built as UTF-16 units reads the same as on Windows.
#include "json/text_conversion.h"

#include <cstdint>

namespace Quellon::ZULDesktopSDK {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendWide(std::wstring& out, char32_t cp) {
    if constexpr (sizeof(wchar_t) == 2) {
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
            return;
        }
    }
    out.push_back(static_cast<wchar_t>(cp));
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

}  // namespace

void Utf8ToWide(const std::string& in, std::wstring& out) {
    out.clear();
    const char* text = in.c_str();  // up to the first NUL, as the Windows form
    size_t i = 0;
    while (text[i] != '\0') {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            out.push_back(static_cast<wchar_t>(lead));
            ++i;
            continue;
        }
        // Well-formed sequences: the length and the range of the second byte
        // depend on the lead byte; every later byte is 80..BF.
        size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        char32_t cp = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            cp = lead & 0x0F;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            cp = lead & 0x07;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        }
        if (length == 0) {
            AppendWide(out, kReplacement);
            ++i;
            continue;
        }
        size_t used = 1;
        for (; used < length; ++used) {
            const auto next = static_cast<unsigned char>(text[i + used]);
            if (next < low || next > high) {
                break;  // also stops at the NUL
            }
            cp = (cp << 6) | (next & 0x3F);
            low = 0x80;
            high = 0xBF;
        }
        AppendWide(out, used == length ? cp : kReplacement);
        i += used;
    }
}

void WideToUtf8(const std::wstring& in, std::string& out) {
    out.clear();
    const wchar_t* text = in.c_str();
    for (size_t i = 0; text[i] != L'\0'; ++i) {
        auto unit = static_cast<std::uint32_t>(text[i]);
        char32_t cp = unit;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            const auto next = static_cast<std::uint32_t>(text[i + 1]);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                cp = 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00);
                ++i;
            } else {
                cp = kReplacement;
            }
        } else if ((unit >= 0xDC00 && unit <= 0xDFFF) || unit > 0x10FFFF) {
            cp = kReplacement;
        }
        AppendUtf8(out, cp);
    }
}

}  // namespace Quellon::ZULDesktopSDK
