#include "storage/file_metadata.h"

#include <cstring>

namespace Quellon::ZULDesktopSDK {

namespace {

constexpr std::uint64_t kFileTimeUnitsPerSecond = 10000000;
constexpr std::uint64_t kSecondsFrom1601To1970 = 11644473600;
constexpr std::uint64_t kFileTimeOf1970 = 116444736000000000;

struct AttributeName {
    const char* name;
    std::uint32_t bit;
};
constexpr AttributeName kAttributeNames[] = {
    {"readonly", 1}, {"archive", 32}, {"hidden", 2}, {"normal", 128}, {"system", 4},
};

}  // namespace

std::uint64_t FileTimeToUnixSeconds(std::uint64_t fileTime) {
    return fileTime / kFileTimeUnitsPerSecond - kSecondsFrom1601To1970;
}

std::uint64_t UnixSecondsToFileTime(std::uint64_t seconds) {
    return seconds * kFileTimeUnitsPerSecond + kFileTimeOf1970;
}

std::string AttributesToText(std::uint32_t bits) {
    std::string text;
    if (bits == 0xFFFFFFFF) {
        return text;
    }
    for (const AttributeName& attribute : kAttributeNames) {
        if ((bits & attribute.bit) != 0) {
            if (!text.empty()) {
                text += ',';
            }
            text += attribute.name;
        }
    }
    return text;
}

std::uint32_t TextToAttributes(const char* text) {
    std::uint32_t bits = 0;
    if (text == nullptr) {
        return bits;
    }
    for (const AttributeName& attribute : kAttributeNames) {
        if (std::strstr(text, attribute.name) != nullptr) {
            bits |= attribute.bit;
        }
    }
    return bits;
}

}  // namespace Quellon::ZULDesktopSDK
