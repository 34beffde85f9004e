#include "facets/named_facets.h"

#include "facets/facet_keys.h"

namespace Quellon::ZULDesktopSDK::Facet {

Product::Product() : Base(nullptr, false) {}
const char* Product::Name() const { return Keys::kProductName; }
Base* Product::Clone() const { return new Product(*this); }
const char* Product::TypeName() { return Keys::kProductName; }

User::User() : Base(nullptr, false) {}
const char* User::Name() const { return Keys::kUserName; }
Base* User::Clone() const { return new User(*this); }
const char* User::TypeName() { return Keys::kUserName; }

Geo::Geo() : Base(nullptr, false) {}
const char* Geo::Name() const { return Keys::kGeoName; }
Base* Geo::Clone() const { return new Geo(*this); }
const char* Geo::TypeName() { return Keys::kGeoName; }

Http::Http() : Base(nullptr, false) {}
const char* Http::Name() const { return Keys::kHttpName; }
Base* Http::Clone() const { return new Http(*this); }
const char* Http::TypeName() { return Keys::kHttpName; }

Browser::Browser() : Base(nullptr, false) {}
const char* Browser::Name() const { return Keys::kBrowserName; }
Base* Browser::Clone() const { return new Browser(*this); }
const char* Browser::TypeName() { return Keys::kBrowserName; }

Operation::Operation() : Base(nullptr, false) {}
const char* Operation::Name() const { return Keys::kOperationName; }
Base* Operation::Clone() const { return new Operation(*this); }
const char* Operation::TypeName() { return Keys::kOperationName; }

Entitlement::Entitlement() : Base(nullptr, false) {}
const char* Entitlement::Name() const { return Keys::kEntitlementName; }
Base* Entitlement::Clone() const { return new Entitlement(*this); }
const char* Entitlement::TypeName() { return Keys::kEntitlementName; }

Device::Device() : Base(nullptr, false) {}
const char* Device::Name() const { return Keys::kDeviceName; }
Base* Device::Clone() const { return new Device(*this); }
const char* Device::TypeName() { return Keys::kDeviceName; }

}  // namespace Quellon::ZULDesktopSDK::Facet
