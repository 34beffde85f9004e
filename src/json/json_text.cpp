#include "json/json_text.h"

#include <cmath>
#include <cstring>
#include <string_view>
#include <vector>

#include "json/json_node.h"
#include "json/rapidjson_config.h"
#include "json/utf8_repair.h"

namespace Quellon::ZULDesktopSDK {

namespace {

using JsonDetail::Document;
using JsonDetail::TextWriter;
using Node = JsonNodeAccess::Node;
using RapidValue = JsonDetail::rapidjson::Value;
using Pool = JsonDetail::rapidjson::MemoryPoolAllocator<>;
using JsonDetail::rapidjson::SizeType;

// Texts are referenced by the document; only ill-formed ones are copied, as
// repaired text, because the writer stops at the first byte it cannot encode.
RapidValue TextValue(const std::string& text, Pool& pool) {
    if (IsWellFormedUtf8(text)) {
        return RapidValue(JsonDetail::rapidjson::StringRef(text.data(), static_cast<SizeType>(text.size())));
    }
    std::string repaired;
    AppendRepairedUtf8(text, repaired);
    return RapidValue(repaired.data(), static_cast<SizeType>(repaired.size()), pool);
}

void SetScalar(const Node& node, RapidValue& target, Pool& pool) {
    if (!node.text.empty()) {
        target = TextValue(node.text, pool);
        return;
    }
    switch (node.type) {
        case JsonType::Null:
            target.SetNull();
            return;
        case JsonType::Container:
            target.SetObject();
            return;
        case JsonType::String:
            target.SetString("", 0);
            return;
        case JsonType::Boolean:
            target.SetBool(node.number != 0);  // as IsTrue: NaN is true
            return;
        default:
            break;
    }
    const double number = node.number;
    if (!std::isfinite(number)) {
        target.SetNull();  // JSON has no literal for it
    } else if (number >= -9223372036854775808.0 && number < 9223372036854775808.0 &&
               static_cast<double>(static_cast<std::int64_t>(number)) == number) {
        target.SetInt64(static_cast<std::int64_t>(number));
    } else {
        target.SetDouble(number);
    }
}

// Builds the document top-down with an explicit stack, so that no depth of
// tree can exhaust the call stack.
void BuildDocument(const Node& root, RapidValue& rootTarget, Pool& pool) {
    struct Job {
        const Node* node;
        RapidValue* target;
    };
    std::vector<Job> jobs;
    jobs.push_back({&root, &rootTarget});
    while (!jobs.empty()) {
        const Job job = jobs.back();
        jobs.pop_back();
        const Node& node = *job.node;
        RapidValue& target = *job.target;
        if (!node.members.empty()) {
            target.SetObject();
            for (const auto& member : node.members) {
                RapidValue key = TextValue(member.first, pool);
                RapidValue placeholder;
                target.AddMember(key, placeholder, pool);
            }
            // Slots are taken only after the last AddMember, which may move them.
            auto slot = target.MemberBegin();
            for (const auto& member : node.members) {
                if (const Node* child = JsonNodeAccess::Get(member.second)) {
                    jobs.push_back({child, &slot->value});
                }
                ++slot;
            }
        } else if (!node.elements.empty()) {
            target.SetArray();
            target.Reserve(static_cast<SizeType>(node.elements.size()), pool);
            for (std::size_t i = 0; i < node.elements.size(); ++i) {
                RapidValue placeholder;
                target.PushBack(placeholder, pool);
            }
            for (std::size_t i = 0; i < node.elements.size(); ++i) {
                if (const Node* child = JsonNodeAccess::Get(node.elements[i])) {
                    jobs.push_back({child, &target[static_cast<SizeType>(i)]});
                }
            }
        } else {
            SetScalar(node, target, pool);
        }
    }
}

// Writes a value as RapidJSON's Accept would, but with an explicit stack.
// False when the writer refused a value; the text then ends there.
[[nodiscard]] bool WriteDocument(const RapidValue& root, TextWriter& writer) {
    struct Frame {
        const RapidValue* container;
        SizeType next;
    };
    std::vector<Frame> frames;
    // Writes a scalar, or opens a container and pushes its frame.
    const auto open = [&](const RapidValue& value) -> bool {
        switch (value.GetType()) {
            case JsonDetail::rapidjson::kObjectType:
                frames.push_back({&value, 0});
                return writer.StartObject();
            case JsonDetail::rapidjson::kArrayType:
                frames.push_back({&value, 0});
                return writer.StartArray();
            case JsonDetail::rapidjson::kNullType:
                return writer.Null();
            case JsonDetail::rapidjson::kFalseType:
                return writer.Bool(false);
            case JsonDetail::rapidjson::kTrueType:
                return writer.Bool(true);
            case JsonDetail::rapidjson::kStringType:
                return writer.String(value.GetString(), value.GetStringLength());
            case JsonDetail::rapidjson::kNumberType:
                return value.IsInt64() ? writer.Int64(value.GetInt64()) : writer.Double(value.GetDouble());
        }
        return false;
    };
    if (!open(root)) {
        return false;
    }
    while (!frames.empty()) {
        const RapidValue& container = *frames.back().container;
        const SizeType index = frames.back().next++;
        if (container.IsObject()) {
            if (index == container.MemberCount()) {
                frames.pop_back();
                if (!writer.EndObject(index)) {
                    return false;
                }
                continue;
            }
            const auto member = container.MemberBegin() + index;
            if (!writer.Key(member->name.GetString(), member->name.GetStringLength()) || !open(member->value)) {
                return false;
            }
        } else {
            if (index == container.Size()) {
                frames.pop_back();
                if (!writer.EndArray(index)) {
                    return false;
                }
                continue;
            }
            if (!open(container[index])) {
                return false;
            }
        }
    }
    return true;
}

// False when objects and arrays nest deeper than the limit. The scan follows
// strings as the parser does, so up to the point where the parser would stop
// it counts at least the parser's depth, and the parser's recursion stays bounded.
bool NestingWithinLimit(std::string_view text) noexcept {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) {
                return false;
            }
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return true;
}

void ResetNode(Node& node) {
    node.type = JsonType::Container;
    node.number = 0.0;
    node.text.clear();
    node.elements.clear();
    node.members.clear();
}

std::string_view UpToNul(const char* text, std::size_t length) noexcept {
    const void* nul = std::memchr(text, '\0', length);
    return std::string_view(text, nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - text) : length);
}

// Recursion is bounded by kMaxJsonDepth, which the text was checked against.
void ConvertInto(const RapidValue& value, Node& node) {
    ResetNode(node);
    switch (value.GetType()) {
        case JsonDetail::rapidjson::kNullType:
            node.type = JsonType::Null;
            return;
        case JsonDetail::rapidjson::kFalseType:
        case JsonDetail::rapidjson::kTrueType:
            node.type = JsonType::Boolean;
            node.number = value.IsTrue() ? 1.0 : 0.0;
            return;
        case JsonDetail::rapidjson::kNumberType:
            node.type = JsonType::Number;
            node.number = value.GetDouble();
            return;
        case JsonDetail::rapidjson::kStringType:
            node.type = JsonType::String;
            node.text = UpToNul(value.GetString(), value.GetStringLength());
            return;
        case JsonDetail::rapidjson::kObjectType:
            for (auto member = value.MemberBegin(); member != value.MemberEnd(); ++member) {
                const std::string_view key = UpToNul(member->name.GetString(), member->name.GetStringLength());
                auto place = node.members.lower_bound(key);
                if (place == node.members.end() || place->first != key) {
                    place = node.members.emplace_hint(place, std::string(key), JsonValue());
                }
                if (member->value.IsNull()) {
                    place->second = JsonValue();  // a repeated key: the last one wins
                } else {
                    ConvertInto(member->value, JsonNodeAccess::Ensure(place->second));
                }
            }
            return;
        case JsonDetail::rapidjson::kArrayType:
            node.elements.reserve(value.Size());
            for (const RapidValue& element : value.GetArray()) {
                node.elements.emplace_back();
                if (!element.IsNull()) {
                    ConvertInto(element, JsonNodeAccess::Ensure(node.elements.back()));
                }
            }
            return;
    }
}

[[nodiscard]] bool ParseInto(std::string_view text, JsonValue& target) {
    Node& node = JsonNodeAccess::Ensure(target);
    try {
        Pool pool(JsonDetail::kPoolChunkBytes);
        Document document(&pool);
        if (text.empty() || !NestingWithinLimit(text)) {
            ResetNode(node);
            node.type = JsonType::Null;
            return false;
        }
        // Straight from memory: Parse(text, length) would wrap the text in a
        // stream that skips each byte of a UTF-8 byte-order mark on its own,
        // and strict JSON starts with none of them.
        JsonDetail::rapidjson::MemoryStream stream(text.data(), text.size());
        document.ParseStream<JsonDetail::rapidjson::kParseDefaultFlags, JsonDetail::rapidjson::UTF8<>>(stream);
        ConvertInto(document, node);  // a failed parse leaves a null document
        return !document.HasParseError();
    } catch (const JsonDetail::RapidJsonAssertion&) {
        ResetNode(node);
        node.type = JsonType::Null;
        return false;
    }
}

}  // namespace

std::string ToJsonText(const JsonValue& value) {
    const Node* root = JsonNodeAccess::Get(value);
    if (root == nullptr) {
        return "null";
    }
    try {
        Pool pool(JsonDetail::kPoolChunkBytes);
        Document document(&pool);
        BuildDocument(*root, document, pool);
        JsonDetail::rapidjson::StringBuffer buffer;
        TextWriter writer(buffer);
        writer.SetIndent(' ', 4);
        if (!WriteDocument(document, writer)) {
            return std::string();  // never a document cut short
        }
        return std::string(buffer.GetString(), buffer.GetSize());
    } catch (const JsonDetail::RapidJsonAssertion&) {
        return std::string();
    }
}

void ToJsonText(const JsonValue& value, SdkString& text) {
    if (value.IsNull()) {
        text.Assign(nullptr);
        return;
    }
    text = SdkString::FromStdString(ToJsonText(value));
}

bool ParseJsonText(const SdkString& text, JsonValue& out) {
    out = JsonValue();
    if (text.Length() == 0) {
        return false;
    }
    return ParseInto(std::string_view(text.CStr(), text.Length()), out);
}

bool ParseJsonText(const std::string& text, JsonValue& node) { return ParseInto(text, node); }

}  // namespace Quellon::ZULDesktopSDK
