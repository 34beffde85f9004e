// Texts of a scenario and of the account: a scenario gives a text as a JSON
// string, as null, or as raw units in hex ({"hex": "..."}) so that ill-formed
// input can be sent; the account shows a text as a string when it is well formed
// and as {"hex": "..."} otherwise.
#pragma once

#include <rapidjson/document.h>

#include <string>

namespace MOR::Host {

struct Text {  // UTF-8 bytes, or null
    bool null = false;
    std::string bytes;
    const char* CStr() const { return null ? nullptr : bytes.c_str(); }
};

struct WideText {  // UTF-16 units, or null
    bool null = false;
    std::wstring units;
    const wchar_t* CStr() const { return null ? nullptr : units.c_str(); }
};

using Allocator = rapidjson::Document::AllocatorType;

// A narrow text: a string, null, or {"hex": "c3 28"} (bytes, two digits each).
[[nodiscard]] bool ParseText(const rapidjson::Value& value, Text& out, std::string& error);
// A wide text: a string (UTF-8, converted), null, or {"hex": "d800 0041"}
// (16-bit units, four digits each).
[[nodiscard]] bool ParseWideText(const rapidjson::Value& value, WideText& out, std::string& error);

// The account's form of a NUL-terminated text that may be null or ill-formed.
rapidjson::Value TextToJson(const char* text, Allocator& allocator);
rapidjson::Value WideToJson(const wchar_t* text, Allocator& allocator);
rapidjson::Value StringToJson(const std::string& text, Allocator& allocator);

// Wide text to UTF-8 for messages (ill-formed units become U+FFFD).
std::string Narrow(const std::wstring& text);

}  // namespace MOR::Host
