// The minimal listener's work (road_minimal.h), as an author writes it for
// speed: every byte of the request goes straight into one buffer, which first
// holds the attributes' texts in UTF-8 (the listener's own two, then the
// event's pairs, as they are read), then the request itself, written as the
// plug-in writes its JSON text (one member or element per line, four spaces
// per level, members in key byte order, pure ASCII with \u escapes). The
// attributes are written in name order by looking over those texts for the
// next name each time, the last pair of a name winning; the return code is
// read from the answer's text.
#include "road_minimal.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "road_baseline_binding.h"

namespace {

using Quellon::ZULDesktopSDK::FreeMessageFunction;
using Quellon::ZULDesktopSDK::ProcessMessageFunction;

constexpr int kNotSent = -1;
constexpr int kNoUsableAnswer = 2;

// The one buffer, on the stack for an event of the benchmark's size and on
// the heap beyond it. Writes go after a Reserve of at least their size.
class Buffer {
public:
    Buffer() = default;
    ~Buffer() {
        if (data_ != stack_) {
            std::free(data_);
        }
    }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    // Room for more bytes; false when there is no memory for them.
    [[nodiscard]] bool Reserve(std::size_t more) { return capacity_ - size_ >= more || Grow(more); }
    void Put(char c) { data_[size_++] = c; }
    void Put(const void* bytes, std::size_t count) {
        std::memcpy(data_ + size_, bytes, count);
        size_ += count;
    }
    [[nodiscard]] char* Data() { return data_; }
    [[nodiscard]] std::size_t Size() const { return size_; }

private:
    bool Grow(std::size_t more) {
        std::size_t capacity = capacity_ * 2;
        while (capacity - size_ < more) {
            capacity *= 2;
        }
        void* grown = data_ == stack_ ? std::malloc(capacity) : std::realloc(data_, capacity);
        if (grown == nullptr) {
            return false;
        }
        if (data_ == stack_) {
            std::memcpy(grown, stack_, size_);
        }
        data_ = static_cast<char*>(grown);
        capacity_ = capacity;
        return true;
    }

    char stack_[2048];
    char* data_ = stack_;
    std::size_t size_ = 0;
    std::size_t capacity_ = sizeof stack_;
};

template <std::size_t N>
[[nodiscard]] bool PutLiteral(Buffer& buffer, const char (&text)[N]) {
    if (!buffer.Reserve(N - 1)) {
        return false;
    }
    buffer.Put(text, N - 1);
    return true;
}

void PutUnit(Buffer& buffer, std::uint32_t unit) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const char escape[6] = {'\\', 'u', kHex[(unit >> 12) & 15], kHex[(unit >> 8) & 15], kHex[(unit >> 4) & 15],
                            kHex[unit & 15]};
    buffer.Put(escape, sizeof escape);
}

// The code point of the well-formed sequence at text[0], or -1 for an
// ill-formed one; used gets its length, or that of its maximal ill-formed
// subpart (which becomes one U+FFFD, as the plug-in repairs text).
std::int32_t Decode(const unsigned char* text, std::size_t available, std::size_t& used) {
    const unsigned char lead = text[0];
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    std::int32_t point = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        point = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        point = lead & 0x0F;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        point = lead & 0x07;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        used = 1;
        return -1;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= available || text[i] < low || text[i] > high) {
            used = i;
            return -1;
        }
        point = (point << 6) | (text[i] & 0x3F);
        low = 0x80;
        high = 0xBF;
    }
    used = length;
    return point;
}

// A JSON string of UTF-8 text: printable ASCII as it is, the rest escaped.
[[nodiscard]] bool PutText(Buffer& buffer, const char* text, std::size_t size) {
    // At most six bytes for each byte of text (a control byte as \u00XX).
    if (!buffer.Reserve(6 * size + 2)) {
        return false;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    buffer.Put('"');
    std::size_t i = 0;
    while (i < size) {
        std::size_t plain = i;
        while (plain < size && bytes[plain] >= 0x20 && bytes[plain] < 0x80 && bytes[plain] != '"' &&
               bytes[plain] != '\\') {
            ++plain;
        }
        buffer.Put(text + i, plain - i);
        i = plain;
        if (i == size) {
            break;
        }
        const unsigned char byte = bytes[i];
        if (byte < 0x80) {
            ++i;
            const char* named = byte == '"'    ? "\\\""
                                : byte == '\\' ? "\\\\"
                                : byte == '\b' ? "\\b"
                                : byte == '\f' ? "\\f"
                                : byte == '\n' ? "\\n"
                                : byte == '\r' ? "\\r"
                                : byte == '\t' ? "\\t"
                                               : nullptr;
            if (named != nullptr) {
                buffer.Put(named, 2);
            } else {
                PutUnit(buffer, byte);
            }
            continue;
        }
        std::size_t used = 0;
        const std::int32_t point = Decode(bytes + i, size - i, used);
        i += used;
        if (point < 0) {
            PutUnit(buffer, 0xFFFD);
        } else if (point < 0x10000) {
            PutUnit(buffer, static_cast<std::uint32_t>(point));
        } else {
            PutUnit(buffer, 0xD800 + ((static_cast<std::uint32_t>(point) - 0x10000) >> 10));
            PutUnit(buffer, 0xDC00 + ((static_cast<std::uint32_t>(point) - 0x10000) & 0x3FF));
        }
    }
    buffer.Put('"');
    return true;
}

[[nodiscard]] bool PutText(Buffer& buffer, const char* text) {
    return PutText(buffer, text != nullptr ? text : "", text != nullptr ? std::strlen(text) : 0);
}

// UTF-8 of UTF-16 text, as the platform's converter makes it: an unpaired
// surrogate becomes U+FFFD.
[[nodiscard]] bool PutUtf8(Buffer& buffer, const wchar_t* text, std::size_t units) {
    if (!buffer.Reserve(3 * units)) {
        return false;
    }
    for (std::size_t i = 0; i < units; ++i) {
        std::uint32_t point = static_cast<std::uint16_t>(text[i]);
        if (point >= 0xD800 && point <= 0xDFFF) {
            const std::uint32_t next = i + 1 < units ? static_cast<std::uint16_t>(text[i + 1]) : 0;
            if (point <= 0xDBFF && next >= 0xDC00 && next <= 0xDFFF) {
                point = 0x10000 + ((point - 0xD800) << 10) + (next - 0xDC00);
                ++i;
            } else {
                point = 0xFFFD;
            }
        }
        if (point < 0x80) {
            buffer.Put(static_cast<char>(point));
        } else if (point < 0x800) {
            const char bytes[2] = {static_cast<char>(0xC0 | (point >> 6)), static_cast<char>(0x80 | (point & 0x3F))};
            buffer.Put(bytes, 2);
        } else if (point < 0x10000) {
            const char bytes[3] = {static_cast<char>(0xE0 | (point >> 12)), static_cast<char>(0x80 | ((point >> 6) & 0x3F)),
                                   static_cast<char>(0x80 | (point & 0x3F))};
            buffer.Put(bytes, 3);
        } else {
            const char bytes[4] = {static_cast<char>(0xF0 | (point >> 18)), static_cast<char>(0x80 | ((point >> 12) & 0x3F)),
                                   static_cast<char>(0x80 | ((point >> 6) & 0x3F)), static_cast<char>(0x80 | (point & 0x3F))};
            buffer.Put(bytes, 4);
        }
    }
    return true;
}

// One attribute's texts in the buffer: its name's and value's sizes, then their bytes.
struct AttributeHead {
    std::uint32_t nameSize;
    std::uint32_t valueSize;
};

[[nodiscard]] bool PutAttribute(Buffer& buffer, const char* name, const char* value) {
    const AttributeHead head{static_cast<std::uint32_t>(std::strlen(name)), static_cast<std::uint32_t>(std::strlen(value))};
    if (!buffer.Reserve(sizeof head + head.nameSize + head.valueSize)) {
        return false;
    }
    buffer.Put(&head, sizeof head);
    buffer.Put(name, head.nameSize);
    buffer.Put(value, head.valueSize);
    return true;
}

[[nodiscard]] bool PutAttribute(Buffer& buffer, const wchar_t* name, const wchar_t* value) {
    const std::size_t at = buffer.Size();
    AttributeHead head{};
    if (!buffer.Reserve(sizeof head)) {
        return false;
    }
    buffer.Put(&head, sizeof head);
    const std::size_t nameAt = buffer.Size();
    if (!PutUtf8(buffer, name, std::wcslen(name))) {
        return false;
    }
    const std::size_t valueAt = buffer.Size();
    if (!PutUtf8(buffer, value, std::wcslen(value))) {
        return false;
    }
    head.nameSize = static_cast<std::uint32_t>(valueAt - nameAt);
    head.valueSize = static_cast<std::uint32_t>(buffer.Size() - valueAt);
    std::memcpy(buffer.Data() + at, &head, sizeof head);
    return true;
}

// The attribute at offset in the buffer.
struct Attribute {
    std::size_t at;
    AttributeHead head;

    static Attribute At(Buffer& buffer, std::size_t at) {
        Attribute attribute{at, {}};
        std::memcpy(&attribute.head, buffer.Data() + at, sizeof attribute.head);
        return attribute;
    }
    [[nodiscard]] std::size_t End() const { return at + sizeof head + head.nameSize + head.valueSize; }
    const char* Name(Buffer& buffer) const { return buffer.Data() + at + sizeof head; }
    const char* Value(Buffer& buffer) const { return Name(buffer) + head.nameSize; }
};

// Byte order of the names, a shorter one first on a common prefix.
int CompareNames(Buffer& buffer, const Attribute& a, const Attribute& b) {
    const std::size_t common = a.head.nameSize < b.head.nameSize ? a.head.nameSize : b.head.nameSize;
    const int order = std::memcmp(a.Name(buffer), b.Name(buffer), common);
    if (order != 0) {
        return order;
    }
    return a.head.nameSize < b.head.nameSize ? -1 : (a.head.nameSize > b.head.nameSize ? 1 : 0);
}

// "component_attributes"'s members from the attributes in [0, end): each name
// once, in byte order, with the value of its last attribute.
[[nodiscard]] bool PutAttributes(Buffer& buffer, std::size_t end) {
    bool written = false;
    Attribute last{};
    for (;;) {
        bool found = false;
        Attribute next{};
        for (std::size_t at = 0; at < end;) {
            const Attribute attribute = Attribute::At(buffer, at);
            at = attribute.End();
            if (written && CompareNames(buffer, attribute, last) <= 0) {
                continue;
            }
            if (!found || CompareNames(buffer, attribute, next) <= 0) {
                next = attribute;
                found = true;
            }
        }
        if (!found) {
            return true;
        }
        if (!(written ? PutLiteral(buffer, ",\n        ") : PutLiteral(buffer, "\n        "))) {
            return false;
        }
        if (!buffer.Reserve(6 * (next.head.nameSize + next.head.valueSize) + 8) ||
            !PutText(buffer, next.Name(buffer), next.head.nameSize) || !PutLiteral(buffer, ": ") ||
            !PutText(buffer, next.Value(buffer), next.head.valueSize)) {
            return false;
        }
        last = next;
        written = true;
    }
}

// The answer's "_returnCode": its number (truncated to an integer), 0 when it
// is not a number, 2 without an answer or without the member.
int ReturnCode(const char* answer) {
    static constexpr char kMember[] = "\"_returnCode\"";
    const char* member = answer != nullptr ? std::strstr(answer, kMember) : nullptr;
    if (member == nullptr) {
        return kNoUsableAnswer;
    }
    const char* at = member + sizeof kMember - 1;
    while (*at == ' ' || *at == '\t' || *at == '\n' || *at == '\r') {
        ++at;
    }
    if (*at++ != ':') {
        return kNoUsableAnswer;
    }
    while (*at == ' ' || *at == '\t' || *at == '\n' || *at == '\r') {
        ++at;
    }
    const bool negative = *at == '-';
    at += negative ? 1 : 0;
    int code = 0;
    for (; *at >= '0' && *at <= '9'; ++at) {
        code = code * 10 + (*at - '0');
    }
    return negative ? -code : code;
}

bool IsEmpty(const char* text) { return text == nullptr || text[0] == '\0'; }

[[nodiscard]] bool PutRequest(Buffer& buffer, const RoadBaselineFields& fields, const char* componentName,
                              const RoadBaselinePairs& pairs, std::size_t& requestAt) {
    if (!IsEmpty(fields.hostProductId) && !PutAttribute(buffer, "MOR.HostProductName", fields.hostProductId)) {
        return false;
    }
    if (!PutAttribute(buffer, "MOR.EventListener", "ZULWorkdataEventListener")) {
        return false;
    }
    for (std::size_t index = 0; index < pairs.count(pairs.context); ++index) {
        const wchar_t* name = nullptr;
        const wchar_t* value = nullptr;
        // A pair without a name is not sent.
        if (pairs.at(pairs.context, index, &name, &value) && name != nullptr && name[0] != L'\0' &&
            !PutAttribute(buffer, name, value != nullptr ? value : L"")) {
            return false;
        }
    }
    const std::size_t attributesEnd = buffer.Size();
    requestAt = attributesEnd;
    if (!PutLiteral(buffer, "{")) {
        return false;
    }
    if (!fields.inProcess && (!PutLiteral(buffer, "\n    \"_moreData\": {\n        \"hostSessionID\": ") ||
                              !PutText(buffer, fields.hostSessionId) || !PutLiteral(buffer, "\n    },"))) {
        return false;
    }
    return PutLiteral(buffer, "\n    \"_sdk_api_version\": \"5.3.4.0\",\n    \"component_attributes\": {") &&
           PutAttributes(buffer, attributesEnd) && PutLiteral(buffer, "\n    },\n    \"component_id\": ") &&
           PutText(buffer, fields.componentId) && PutLiteral(buffer, ",\n    \"component_name\": ") &&
           PutText(buffer, componentName) &&
           PutLiteral(buffer,
                      ",\n    \"component_type\": \"MOR.Component\",\n    \"facets\": [\n        \"component\"\n    ],\n"
                      "    \"scope\": \"C\",\n    \"session_id\": ") &&
           PutText(buffer, fields.sessionId) && PutLiteral(buffer, ",\n    \"type\": \"C\"\n}") &&
           buffer.Reserve(1) && (buffer.Put('\0'), true);
}

}  // namespace

extern "C" int RoadMinimalTrack(const RoadBaselineFields* fields, const char* componentName,
                                const RoadBaselinePairs* pairs) noexcept {
    ProcessMessageFunction process = nullptr;
    FreeMessageFunction free = nullptr;
    if (!RoadBaselineBound(process, free) || IsEmpty(fields->sessionId) || IsEmpty(fields->componentId)) {
        return kNotSent;
    }
    Buffer buffer;
    std::size_t requestAt = 0;
    if (!PutRequest(buffer, *fields, componentName, *pairs, requestAt)) {
        return kNotSent;
    }
    const char* answer = process("TrackEvent", buffer.Data() + requestAt);
    const int code = ReturnCode(answer);
    free(answer);
    return code;
}
