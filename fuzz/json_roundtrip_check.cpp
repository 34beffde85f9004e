#include "json_roundtrip_check.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <set>
#include <string>

#include "json/json_text.h"
#include "json/json_value.h"
#include "json/internal/utf8_repair.h"

namespace Quellon::ZULDesktopSDK {

namespace {

constexpr std::uint64_t kNumberUlps = 8;

// Distance in representable doubles; both finite.
std::uint64_t UlpDistance(double a, double b) {
    const auto ordered = [](double d) {
        std::int64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        return bits < 0 ? std::numeric_limits<std::int64_t>::min() - bits : bits;
    };
    const std::int64_t x = ordered(a);
    const std::int64_t y = ordered(b);
    return x > y ? static_cast<std::uint64_t>(x) - static_cast<std::uint64_t>(y)
                 : static_cast<std::uint64_t>(y) - static_cast<std::uint64_t>(x);
}

bool IsScalar(const JsonValue& value) { return Size(value) == 0; }

// Compare() == 0, except that numbers may differ by kNumberUlps. Parsed values
// hold members or elements, never both, so Size() counts what a node holds.
[[nodiscard]] bool Same(const JsonValue& a, const JsonValue& b) {
    if (a.IsNull() || b.IsNull()) {
        return a.IsNull() == b.IsNull();
    }
    if (Type(a) == JsonType::Number && Type(b) == JsonType::Number && IsScalar(a) && IsScalar(b)) {
        return UlpDistance(AsDouble(a), AsDouble(b)) <= kNumberUlps;
    }
    const std::set<SdkString> keysA = MemberNames(a);
    const std::set<SdkString> keysB = MemberNames(b);
    if (Type(a) != Type(b) || Compare(Text(a), Text(b)) != 0 || Size(a) != Size(b) || keysA.size() != keysB.size() ||
        (Type(a) != JsonType::Container && AsDouble(a) != AsDouble(b))) {
        return Compare(a, b) == 0;
    }
    if (keysA.empty()) {
        for (std::size_t i = 0; i < Size(a); ++i) {
            if (!Same(FindElement(a, static_cast<int>(i)), FindElement(b, static_cast<int>(i)))) {
                return false;
            }
        }
        return true;
    }
    auto ib = keysB.begin();
    for (auto ia = keysA.begin(); ia != keysA.end(); ++ia, ++ib) {
        if (Compare(*ia, *ib) != 0 || !Same(FindMember(a, *ia), FindMember(b, *ib))) {
            return false;
        }
    }
    return true;
}

std::string Repaired(const std::string& text) {
    std::string out;
    AppendRepairedUtf8(text, out);
    return out;
}

// The value the writer's output must read back as. Keys that become equal
// once repaired keep the last value in key order, as a parse of repeated keys
// does. A number the parser took as infinite (a literal near or beyond the
// double range) is written as null.
JsonValue RepairedCopy(const JsonValue& value) {
    if (value.IsNull() || (Type(value) == JsonType::Number && !std::isfinite(AsDouble(value)))) {
        return JsonValue();
    }
    if (Type(value) == JsonType::String) {
        return JsonValue::FromText(Repaired(Text(value).ToStdString()).c_str());
    }
    const std::set<SdkString> keys = MemberNames(value);
    if (Size(value) == 0) {
        return value;  // a Null node, a Boolean, a finite Number or an empty Container
    }
    JsonValue copy;
    if (keys.empty()) {
        for (std::size_t i = 0; i < Size(value); ++i) {
            Element(copy, -1) = RepairedCopy(FindElement(value, static_cast<int>(i)));
        }
        return copy;
    }
    for (const SdkString& key : keys) {
        Member(copy, Repaired(key.ToStdString()).c_str()) = RepairedCopy(FindMember(value, key));
    }
    return copy;
}

}  // namespace

const char* JsonRoundTripFault(const std::uint8_t* data, std::size_t size) {
    const SdkString text = SdkString::FromStdString(std::string(reinterpret_cast<const char*>(data), size));
    JsonValue first;
    if (!ParseJsonText(text, first)) {
        return nullptr;  // only what parses has to come back
    }
    const std::string written = ToJsonText(first);
    JsonValue second;
    if (!ParseJsonText(SdkString::FromStdString(written), second)) {
        return "the writer produced text the parser refuses";
    }
    JsonValue expected = RepairedCopy(first);
    if (expected.IsNull()) {
        // A root null reads back as a Null node.
        static_cast<void>(ParseJsonText(std::string("null"), expected));  // cannot fail
    }
    if (!Same(second, expected)) {
        return "the text does not read back as the value written";
    }
    const std::string rewritten = ToJsonText(second);
    JsonValue third;
    if (!ParseJsonText(SdkString::FromStdString(rewritten), third) || !Same(third, second)) {
        return "writing a value that is already clean is not stable";
    }
    return nullptr;
}

}  // namespace Quellon::ZULDesktopSDK
