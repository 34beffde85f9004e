#include "facets/component_facet.h"

#include "facets/facet_keys.h"

namespace Quellon::ZULDesktopSDK::Facet {

Component::Component() : Base(nullptr, false) {}

const char* Component::Name() const { return Keys::kComponentName; }

Base* Component::Clone() const { return new Component(*this); }

const char* Component::TypeName() { return Keys::kComponentName; }

namespace {

// SetAttribute on the facet's data.
void SetAttributeOf(JsonValue& data, const SdkString& name, const SdkString& value) {
    if (name.Length() == 0) {
        RemoveMember(data, Keys::kComponentAttributes);
        return;
    }
    if (!value.IsNull()) {
        Member(Member(data, Keys::kComponentAttributes), name) = JsonValue::FromText(value.CStr());
        return;
    }
    if (!HasMember(data, Keys::kComponentAttributes)) {
        // Nothing to remove; the data may still be released as RemoveMember does.
        RemoveMember(data, Keys::kComponentAttributes);
        return;
    }
    JsonValue& attributes = Member(data, Keys::kComponentAttributes);
    RemoveMember(attributes, name);
    if (Size(attributes) == 0) {
        RemoveMember(data, Keys::kComponentAttributes);
    }
}

}  // namespace

void Component::SetAttribute(const SdkString& name, const SdkString& value) {
    SetAttributeOf(*MutableData(), name, value);
}

// As SetAttribute for each old attribute with a null value, then for each new
// one, on the one data handle that MutableData gives each of those calls. New
// attributes that are set (a name and a value) in a row go into the
// "component_attributes" slot found for the first of them.
void Component::SetAttributes(const AttributeMap& attributes) {
    const AttributeMap existing = Attributes();
    if (existing.empty() && attributes.empty()) {
        return;
    }
    JsonValue& data = *MutableData();
    for (const auto& entry : existing) {
        SetAttributeOf(data, entry.first, SdkString());
    }
    JsonValue* slot = nullptr;  // "component_attributes", while no removal came between
    for (const auto& entry : attributes) {
        if (entry.first.Length() == 0 || entry.second.IsNull()) {
            slot = nullptr;
            SetAttributeOf(data, entry.first, entry.second);
            continue;
        }
        if (slot == nullptr) {
            slot = &Member(data, Keys::kComponentAttributes);
        }
        Member(*slot, entry.first) = JsonValue::FromText(entry.second.CStr());
    }
}

Component::AttributeMap Component::Attributes() const {
    AttributeMap attributes;
    ForEachMember(FindMember(Data(), Keys::kComponentAttributes), [&](const char* name, const JsonValue& value) {
        attributes.emplace_hint(attributes.end(), SdkString::FromCString(name), Text(value));
    });
    return attributes;
}

}  // namespace Quellon::ZULDesktopSDK::Facet
