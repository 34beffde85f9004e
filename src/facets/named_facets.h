// The named facets that add nothing to Facet::Base but their name, which is
// also the prefix of their keys (facet_keys.h).
#pragma once

#include "facets/facet_base.h"

namespace Quellon::ZULDesktopSDK::Facet {

// No data until first needed; Clone() returns a copy-constructed Product the caller owns.
class Product final : public Base {
public:
    Product();
    Product(const Product& other) = default;
    const char* Name() const override;
    [[nodiscard]] Base* Clone() const override;
    // The same text as Name(), for Core::Facet.
    static const char* TypeName();
};

// No data until first needed; Clone() returns a copy-constructed User the caller owns.
class User final : public Base {
public:
    User();
    User(const User& other) = default;
    const char* Name() const override;
    [[nodiscard]] Base* Clone() const override;
    // The same text as Name(), for Core::Facet.
    static const char* TypeName();
};

// No data until first needed; Clone() returns a copy-constructed Geo the caller owns.
class Geo final : public Base {
public:
    Geo();
    Geo(const Geo& other) = default;
    const char* Name() const override;
    [[nodiscard]] Base* Clone() const override;
    // The same text as Name(), for Core::Facet.
    static const char* TypeName();
};

// No data until first needed; Clone() returns a copy-constructed Http the caller owns.
class Http final : public Base {
public:
    Http();
    Http(const Http& other) = default;
    const char* Name() const override;
    [[nodiscard]] Base* Clone() const override;
    // The same text as Name(), for Core::Facet.
    static const char* TypeName();
};

// No data until first needed; Clone() returns a copy-constructed Browser the caller owns.
class Browser final : public Base {
public:
    Browser();
    Browser(const Browser& other) = default;
    const char* Name() const override;
    [[nodiscard]] Base* Clone() const override;
    // The same text as Name(), for Core::Facet.
    static const char* TypeName();
};

// No data until first needed; Clone() returns a copy-constructed Operation the caller owns.
class Operation final : public Base {
public:
    Operation();
    Operation(const Operation& other) = default;
    const char* Name() const override;
    [[nodiscard]] Base* Clone() const override;
    // The same text as Name(), for Core::Facet.
    static const char* TypeName();
};

// No data until first needed; Clone() returns a copy-constructed Entitlement the caller owns.
class Entitlement final : public Base {
public:
    Entitlement();
    Entitlement(const Entitlement& other) = default;
    const char* Name() const override;
    [[nodiscard]] Base* Clone() const override;
    // The same text as Name(), for Core::Facet.
    static const char* TypeName();
};

// No data until first needed; Clone() returns a copy-constructed Device the caller owns.
class Device final : public Base {
public:
    Device();
    Device(const Device& other) = default;
    const char* Name() const override;
    [[nodiscard]] Base* Clone() const override;
    // The same text as Name(), for Core::Facet.
    static const char* TypeName();
};

}  // namespace Quellon::ZULDesktopSDK::Facet
