// The native build's converter. It reproduces, case for case, what the Windows
// converter (as measured under Wine) makes of ill-formed input, so that both
// builds store the same text:
// - a byte that cannot start a sequence (80..C1, F5..FF) is one U+FFFD;
// - a lead byte and the continuation byte after it are one U+FFFD when the two
//   already rule the sequence out (overlong, surrogate, beyond U+10FFFF);
// - otherwise a sequence that breaks off is one U+FFFD for the bytes before
//   the break, and decoding goes on at the breaking byte.
// One difference is deliberate: Wine's converter ends the text at a lead byte
// whose sequence would run past the terminating NUL, losing the characters
// after it ("\xF0A" gives only U+FFFD); here the "A" is kept, as a sequence
// that breaks off anywhere else keeps it.
// Each unpaired surrogate in wide text becomes U+FFFD. Wide text is UTF-32 here,
// but surrogate pairs in it are still combined, so that text built as UTF-16
// units reads the same as on Windows.
#include "json/text_conversion.h"

#include <cstdint>
#include <string>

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

// The UTF-8 of cp into bytes (room for four); returns how many.
std::size_t EncodeUtf8(char32_t cp, char* bytes) {
    if (cp < 0x80) {
        bytes[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        bytes[0] = static_cast<char>(0xC0 | (cp >> 6));
        bytes[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        bytes[0] = static_cast<char>(0xE0 | (cp >> 12));
        bytes[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        bytes[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    bytes[0] = static_cast<char>(0xF0 | (cp >> 18));
    bytes[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    bytes[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    bytes[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}

// Each code point of the wide text of units units (up to a NUL when units is
// unbounded), with pairs combined and every other surrogate made U+FFFD.
template <typename Put>
void ForEachCodePoint(const wchar_t* text, std::size_t units, Put put) {
    for (std::size_t i = 0; i < units && text[i] != L'\0'; ++i) {
        auto unit = static_cast<std::uint32_t>(text[i]);
        char32_t cp = unit;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            const auto next = i + 1 < units ? static_cast<std::uint32_t>(text[i + 1]) : 0;
            if (next >= 0xDC00 && next <= 0xDFFF) {
                cp = 0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00);
                ++i;
            } else {
                cp = kReplacement;
            }
        } else if ((unit >= 0xDC00 && unit <= 0xDFFF) || unit > 0x10FFFF) {
            cp = kReplacement;
        }
        put(cp);
    }
}

}  // namespace

void Utf8ToWide(const std::string& in, std::wstring& out) {
    out.clear();
    const char* text = in.c_str();  // up to the first NUL, as the Windows form
    const size_t size = std::char_traits<char>::length(text);
    size_t i = 0;
    while (i < size) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            out.push_back(static_cast<wchar_t>(lead));
            ++i;
            continue;
        }
        size_t length = 0;
        char32_t cp = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            cp = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            cp = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            cp = lead & 0x07;
        }
        if (length == 0) {
            AppendWide(out, kReplacement);
            ++i;
            continue;
        }
        size_t used = 1;
        bool ruledOut = false;
        for (; used < length; ++used) {
            const auto next = static_cast<unsigned char>(text[i + used]);
            if (next < 0x80 || next > 0xBF) {
                break;  // also stops at the NUL
            }
            cp = (cp << 6) | (next & 0x3F);
            if (used == 1) {
                // The lead and its first continuation byte decide these cases.
                const bool overlong = (length == 3 && cp < 0x20) || (length == 4 && cp < 0x10);
                const bool surrogate = length == 3 && cp >= 0x360 && cp < 0x380;
                const bool beyond = length == 4 && cp >= 0x110;
                if (overlong || surrogate || beyond) {
                    ++used;
                    ruledOut = true;
                    break;
                }
            }
        }
        AppendWide(out, used == length && !ruledOut ? cp : kReplacement);
        i += used;
    }
}


void WideToUtf8(const wchar_t* text, std::string& out) {
    out.clear();
    ForEachCodePoint(text, static_cast<std::size_t>(-1), [&](char32_t cp) {
        char bytes[4];
        out.append(bytes, EncodeUtf8(cp, bytes));
    });
}

std::size_t WideToUtf8(const wchar_t* in, std::size_t units, char* out) noexcept {
    std::size_t written = 0;
    ForEachCodePoint(in, units, [&](char32_t cp) { written += EncodeUtf8(cp, out + written); });
    return written;
}

}  // namespace Quellon::ZULDesktopSDK
