#include "connection/internal/workdata_event_core.h"

#include "facets/facet_keys.h"
#include "json/json_value.h"
#include "json/sdk_string.h"
#include "json/text_conversion.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace ZulPlugin {

namespace {

namespace Sdk = Quellon::ZULDesktopSDK;
namespace Keys = Quellon::ZULDesktopSDK::Facet::Keys;

constexpr int kComponentScope = 25;  // its letter is "C"
constexpr char kEventType[] = "C";
constexpr char kComponentType[] = "MOR.Component";
constexpr char kHostProductAttribute[] = "MOR.HostProductName";
constexpr char kListenerAttribute[] = "MOR.EventListener";
constexpr char kListenerName[] = "ZULWorkdataEventListener";

bool IsEmpty(const ZulText& text) { return text.bytes == nullptr || text.bytes[0] == '\0'; }

// The bytes of a text, whose size the framework gave: "" for a null text.
std::string_view View(const ZulText& text) {
    return text.bytes != nullptr ? std::string_view(text.bytes, text.length) : std::string_view();
}

template <std::size_t N>
constexpr ZulText Literal(const char (&text)[N]) {
    return ZulText{text, N - 1};
}

// A UTF-16 text of the framework in UTF-8, NUL-terminated: on the stack when
// it is short, as names and values are, else on the heap. Null stays null.
class Utf8Text {
public:
    explicit Utf8Text(const ZulUtf16Text& text) {
        if (text.units == nullptr) {
            return;
        }
        const std::size_t most = text.length * Sdk::kMostUtf8BytesPerUnit;
        char* out = stack_;
        if (most >= sizeof stack_) {
            heap_ = std::make_unique<char[]>(most + 1);
            out = heap_.get();
        }
#ifdef _WIN32
        size_ = Sdk::WideToUtf8(text.units, text.length, out);
#else
        // wchar_t holds UTF-32 here; the conversion still pairs UTF-16 surrogates.
        const std::wstring wide(text.units, text.units + text.length);
        size_ = Sdk::WideToUtf8(wide.data(), wide.size(), out);
#endif
        out[size_] = '\0';
        text_ = out;
    }
    Utf8Text(const Utf8Text&) = delete;
    Utf8Text& operator=(const Utf8Text&) = delete;

    // Null for a null text; the size counts the bytes before the NUL (the
    // framework's texts hold none before their end).
    [[nodiscard]] ZulText Text() const { return ZulText{text_, size_}; }

private:
    char stack_[192];
    std::unique_ptr<char[]> heap_;
    const char* text_ = nullptr;
    std::size_t size_ = 0;
};

// Hands each attribute of the event to put(name, value), in the order a later
// one replaces an earlier one of its name: the listener's own two first (their
// names differ), then the pairs (see WorkdataEventAttributes). The texts are
// valid during the call, with their sizes; a null name is passed as null.
template <typename Put>
void ReadAttributes(const ZulText& hostProductId, const ZulWorkdataEventReader& event, Put&& put) {
    // The two are in byte order, which spares the object a search.
    put(Literal(kListenerAttribute), Literal(kListenerName));
    if (!IsEmpty(hostProductId)) {
        put(Literal(kHostProductAttribute), hostProductId);
    }
    for (size_t index = 0; index < event.pairCount(event.context); ++index) {
        ZulUtf16Text name{nullptr, 0};
        ZulUtf16Text value{nullptr, 0};
        if (!event.pairAt(event.context, index, &name, &value)) continue;
        const Utf8Text nameText(name);
        const Utf8Text valueText(value);
        // An empty value stays an empty, non-null text, so that the attribute is sent.
        put(nameText.Text(), valueText.Text().bytes != nullptr ? valueText.Text() : Literal(""));
    }
}

// The core with "type", "scope" and the component facet with its keys, its
// attributes set by putAttributes(component, data), where data is the handle
// the component facet uses (the core's), looked at once rather than by a
// SetValue for each key. The keys go in in their byte order, each after the
// last, so that none is looked for among the others first.
template <typename PutAttributes>
Sdk::Facet::Core CoreOf(const ZulText& componentId, const ZulText& componentName, PutAttributes&& putAttributes) {
    Sdk::Facet::Core core;
    Sdk::Facet::Component& component = core.Attach<Sdk::Facet::Component>();
    Sdk::JsonValue& data = *component.MutableData();
    putAttributes(component, data);
    // As SetValue sets each, none of them being null; "scope" and "type" too,
    // as SetScope and SetValue on the core would, since the component shares
    // the core's object: no other thread can reach this core yet, so each key
    // needs neither the core's lock nor a search.
    Sdk::Member(data, std::string_view(Keys::kComponentId)) = Sdk::JsonValue::FromText(View(componentId));
    Sdk::Member(data, std::string_view(Keys::kComponentNameKey)) = Sdk::JsonValue::FromText(View(componentName));
    Sdk::Member(data, std::string_view(Keys::kComponentType)) = Sdk::JsonValue::FromText(std::string_view(kComponentType));
    Sdk::Member(data, std::string_view(Keys::kScope)) =
        Sdk::JsonValue::FromText(Sdk::Facet::Core::ScopeLetter(kComponentScope));
    Sdk::Member(data, std::string_view(Keys::kType)) = Sdk::JsonValue::FromText(std::string_view(kEventType));
    return core;
}

}  // namespace

Sdk::Facet::Component::AttributeMap WorkdataEventAttributes(const ZulText& hostProductId,
                                                            const ZulWorkdataEventReader& event) {
    Sdk::Facet::Component::AttributeMap attributes;
    ReadAttributes(hostProductId, event, [&](const ZulText& name, const ZulText& value) {
        attributes.insert_or_assign(Sdk::SdkString::FromCString(name.bytes), Sdk::SdkString::FromCString(value.bytes));
    });
    return attributes;
}

Sdk::Facet::Core WorkdataEventCore(const ZulText& componentId, const ZulText& componentName,
                                   const Sdk::Facet::Component::AttributeMap& attributes) {
    return CoreOf(componentId, componentName,
                  [&](Sdk::Facet::Component& component, Sdk::JsonValue&) { component.SetAttributes(attributes); });
}

Sdk::Facet::Core WorkdataEventCore(const ZulText& componentId, const ZulText& componentName,
                                   const ZulText& hostProductId, const ZulWorkdataEventReader& event) {
    return CoreOf(componentId, componentName, [&](Sdk::Facet::Component&, Sdk::JsonValue& data) {
        // As SetAttributes on the new facet, which has none yet: every
        // attribute with a name, in name order, the last value of each name.
        // There is always one ("MOR.EventListener"), so the object is never
        // left empty.
        Sdk::JsonValue& attributes = Sdk::Member(data, std::string_view(Keys::kComponentAttributes));
        ReadAttributes(hostProductId, event, [&](const ZulText& name, const ZulText& value) {
            if (!IsEmpty(name)) {
                Sdk::Member(attributes, View(name)) = Sdk::JsonValue::FromText(View(value));
            }
        });
    });
}

}  // namespace ZulPlugin
