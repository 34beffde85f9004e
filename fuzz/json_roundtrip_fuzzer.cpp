// Parse, write, parse: the second parse must succeed and give the first value,
// with ill-formed UTF-8 repaired as the writer repairs it, and writing the
// second value again must give a text that reads back as it.
//
// Numbers: the writer's text reads back as the same double only where the
// parser rounds correctly. With its default flags RapidJSON parses in "normal
// precision", a few units in the last place off for long or large numbers, so
// numbers are held to a bound of kNumberUlps instead of exact equality.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "json/json_text.h"
#include "json/json_value.h"
#include "json/utf8_repair.h"

namespace {

using namespace Quellon::ZULDesktopSDK;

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

// Compare() == 0, except that numbers may differ by kNumberUlps.
bool Same(const JsonValue& a, const JsonValue& b) {
    const JsonValue::Node* x = a.GetNode();
    const JsonValue::Node* y = b.GetNode();
    if (x == nullptr || y == nullptr) {
        return x == y;
    }
    if (x->type == JsonType::Number && y->type == JsonType::Number && x->members.empty() && y->members.empty() &&
        x->elements.empty() && y->elements.empty()) {
        return UlpDistance(x->number, y->number) <= kNumberUlps;
    }
    if (x->type != y->type || x->text != y->text || x->elements.size() != y->elements.size() ||
        x->members.size() != y->members.size() || (x->type != JsonType::Container && x->number != y->number)) {
        return Compare(a, b) == 0;
    }
    for (std::size_t i = 0; i < x->elements.size(); ++i) {
        if (!Same(x->elements[i], y->elements[i])) {
            return false;
        }
    }
    auto iy = y->members.begin();
    for (auto ix = x->members.begin(); ix != x->members.end(); ++ix, ++iy) {
        if (ix->first != iy->first || !Same(ix->second, iy->second)) {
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
    const JsonValue::Node* node = value.GetNode();
    if (node == nullptr || (node->type == JsonType::Number && !std::isfinite(node->number))) {
        return JsonValue();
    }
    JsonValue copy;
    JsonValue::Node& target = copy.EnsureNode();
    target.type = node->type;
    target.number = node->number;
    target.text = Repaired(node->text);
    for (const JsonValue& element : node->elements) {
        target.elements.push_back(RepairedCopy(element));
    }
    for (const auto& member : node->members) {
        target.members[Repaired(member.first)] = RepairedCopy(member.second);
    }
    return copy;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const SdkString text = SdkString::FromStdString(std::string(reinterpret_cast<const char*>(data), size));
    JsonValue first;
    if (!ParseJsonText(text, first)) {
        return 0;
    }
    const std::string written = ToJsonText(first);
    JsonValue second;
    if (!ParseJsonText(SdkString::FromStdString(written), second)) {
        std::abort();  // the writer produced text the parser refuses
    }
    JsonValue expected = RepairedCopy(first);
    if (expected.IsNull()) {
        expected.EnsureNode();  // a root null is a Null node
    }
    if (!Same(second, expected)) {
        std::abort();  // the text does not read back as the value written
    }
    const std::string rewritten = ToJsonText(second);
    JsonValue third;
    if (!ParseJsonText(SdkString::FromStdString(rewritten), third) || !Same(third, second)) {
        std::abort();  // writing a value that is already clean is not stable
    }
    return 0;
}
