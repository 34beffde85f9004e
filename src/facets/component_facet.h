// The component facet: the translation component an event concerns, with a set
// of named text attributes kept under "component_attributes".
#pragma once

#include <map>

#include "facets/facet_base.h"

namespace Quellon::ZULDesktopSDK::Facet {

// Thread safety as Base: the attribute operations change the JSON object unlocked.
class Component final : public Base {
public:
    // Attribute names to values, ordered by SdkString Less.
    using AttributeMap = std::map<SdkString, SdkString>;

    // No data until first needed.
    Component();
    // Copies the data (owned).
    Component(const Component& other) = default;
    // "component".
    const char* Name() const override;
    // A new Component copy-constructed from this one; the caller owns it.
    [[nodiscard]] Base* Clone() const override;
    // The same text as Name(), for Core::Facet.
    static const char* TypeName();

    // An empty (or null) name removes every attribute. Otherwise a non-null
    // value sets the attribute to its text, and a null value removes it (and
    // "component_attributes" with its last attribute).
    void SetAttribute(const SdkString& name, const SdkString& value);
    // Replaces all attributes by the entries with a non-empty name and a non-null value.
    void SetAttributes(const AttributeMap& attributes);
    // The current attributes, each value the member's text (null for a member
    // whose handle is null); creates nothing.
    AttributeMap Attributes() const;
};

}  // namespace Quellon::ZULDesktopSDK::Facet
