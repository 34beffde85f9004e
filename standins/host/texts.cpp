#include "base/windows_first.h"

#include "texts.h"

#include <cctype>
#include <vector>

namespace MOR::Host {

namespace {

[[nodiscard]] bool ParseHexUnits(const std::string& hex, int digitsPerUnit, std::vector<unsigned>& units, std::string& error) {
    std::string digits;
    for (char c : hex) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            continue;
        }
        if (!std::isxdigit(static_cast<unsigned char>(c))) {
            error = "\"hex\" holds a character that is not a hexadecimal digit";
            return false;
        }
        digits.push_back(c);
    }
    if (digits.size() % digitsPerUnit != 0) {
        error = "\"hex\" must hold " + std::to_string(digitsPerUnit) + " digits per unit";
        return false;
    }
    for (size_t i = 0; i < digits.size(); i += digitsPerUnit) {
        units.push_back(static_cast<unsigned>(std::stoul(digits.substr(i, digitsPerUnit), nullptr, 16)));
    }
    return true;
}

[[nodiscard]] bool HexMember(const rapidjson::Value& value, std::string& hex, std::string& error) {
    if (!value.IsObject() || !value.HasMember("hex") || !value["hex"].IsString() || value.MemberCount() != 1) {
        error = "a text is a string, null, or {\"hex\": \"...\"}";
        return false;
    }
    hex.assign(value["hex"].GetString(), value["hex"].GetStringLength());
    return true;
}

std::string HexOf(const unsigned char* data, size_t count, int digitsPerUnit, size_t unitSize) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        unsigned unit = 0;
        for (size_t b = 0; b < unitSize; ++b) {
            unit |= static_cast<unsigned>(data[i * unitSize + b]) << (8 * b);
        }
        if (!out.empty()) {
            out.push_back(' ');
        }
        for (int d = digitsPerUnit - 1; d >= 0; --d) {
            out.push_back(kDigits[(unit >> (4 * d)) & 0xF]);
        }
    }
    return out;
}

rapidjson::Value HexObject(const std::string& hex, Allocator& allocator) {
    rapidjson::Value object(rapidjson::kObjectType);
    object.AddMember("hex", rapidjson::Value(hex.c_str(), static_cast<rapidjson::SizeType>(hex.size()), allocator),
                     allocator);
    return object;
}

}  // namespace

bool ParseText(const rapidjson::Value& value, Text& out, std::string& error) {
    out = Text();
    if (value.IsNull()) {
        out.null = true;
        return true;
    }
    if (value.IsString()) {
        out.bytes.assign(value.GetString(), value.GetStringLength());
        return out.bytes.find('\0') == std::string::npos || (error = "a text cannot hold a NUL", false);
    }
    std::string hex;
    std::vector<unsigned> units;
    if (!HexMember(value, hex, error) || !ParseHexUnits(hex, 2, units, error)) {
        return false;
    }
    for (unsigned unit : units) {
        if (unit == 0) {
            error = "a text cannot hold a NUL";
            return false;
        }
        out.bytes.push_back(static_cast<char>(unit));
    }
    return true;
}

bool ParseWideText(const rapidjson::Value& value, WideText& out, std::string& error) {
    out = WideText();
    if (value.IsNull()) {
        out.null = true;
        return true;
    }
    if (value.IsString()) {
        const std::string utf8(value.GetString(), value.GetStringLength());
        if (!utf8.empty()) {
            const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
            out.units.resize(static_cast<size_t>(units));
            MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.units.data(), units);
        }
        return out.units.find(L'\0') == std::wstring::npos || (error = "a text cannot hold a NUL", false);
    }
    std::string hex;
    std::vector<unsigned> units;
    if (!HexMember(value, hex, error) || !ParseHexUnits(hex, 4, units, error)) {
        return false;
    }
    for (unsigned unit : units) {
        if (unit == 0) {
            error = "a text cannot hold a NUL";
            return false;
        }
        out.units.push_back(static_cast<wchar_t>(unit));
    }
    return true;
}

rapidjson::Value TextToJson(const char* text, Allocator& allocator) {
    if (text == nullptr) {
        return rapidjson::Value();
    }
    const std::string bytes(text);
    if (bytes.empty() ||
        MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0) > 0) {
        return StringToJson(bytes, allocator);
    }
    return HexObject(HexOf(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 2, 1), allocator);
}

rapidjson::Value WideToJson(const wchar_t* text, Allocator& allocator) {
    if (text == nullptr) {
        return rapidjson::Value();
    }
    const std::wstring units(text);
    if (units.empty()) {
        return StringToJson(std::string(), allocator);
    }
    const int bytes = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, units.data(), static_cast<int>(units.size()),
                                          nullptr, 0, nullptr, nullptr);
    if (bytes > 0) {
        return StringToJson(Narrow(units), allocator);
    }
    return HexObject(HexOf(reinterpret_cast<const unsigned char*>(units.data()), units.size(), 4, sizeof(wchar_t)),
                     allocator);
}

rapidjson::Value StringToJson(const std::string& text, Allocator& allocator) {
    return rapidjson::Value(text.c_str(), static_cast<rapidjson::SizeType>(text.size()), allocator);
}

std::string Narrow(const std::wstring& text) {
    if (text.empty()) {
        return std::string();
    }
    const int bytes =
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(bytes > 0 ? bytes : 0), '\0');
    if (bytes > 0) {
        WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), bytes, nullptr, nullptr);
    }
    return out;
}

}  // namespace MOR::Host
