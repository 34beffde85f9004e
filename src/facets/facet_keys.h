// The facets' names and key vocabulary: every key text is written here once.
// A facet's keys start with its name and "_", which is what Clear() removes.
#pragma once

#include <cstddef>

namespace Quellon::ZULDesktopSDK::Facet::Keys {

// Facet names, also the prefixes of their keys.
inline constexpr char kCoreName[] = "core";
// Lookup compares these texts byte for byte, and Clear builds its prefix from them. The keys below
// spell that prefix out again, so a changed name needs its keys changed too, or Clear no longer
// finds them. Their order here is free: the creation table has its own.
inline constexpr char kProductName[] = "product";
inline constexpr char kUserName[] = "user";
inline constexpr char kGeoName[] = "geo";
inline constexpr char kContentName[] = "content";
inline constexpr char kHttpName[] = "http";
inline constexpr char kBrowserName[] = "browser";
inline constexpr char kOperationName[] = "operation";
inline constexpr char kEntitlementName[] = "entitlement";
inline constexpr char kDeviceName[] = "device";
inline constexpr char kComponentName[] = "component";

// How many named facets there are (every name above but the core's), which is
// how many a core can attach.
inline constexpr std::size_t kNamedFacetCount = 10;

// The separator between a facet's name and the rest of its keys.
inline constexpr char kPrefixSeparator[] = "_";

// Core (no prefix) and the payload's list of attached facet names.
inline constexpr char kType[] = "type";
// Core::SetScope writes a letter here, or "" for a code outside 1 to 39. Clear on a core looks for
// "core_", so this key stays.
inline constexpr char kScope[] = "scope";
inline constexpr char kFacets[] = "facets";

// Product keys. Clear on a product facet removes whatever starts with "product_", whether or not
// it is listed here.
inline constexpr char kProductIdProvider[] = "product_id_provider";
inline constexpr char kProductLineName[] = "product_line_name";
inline constexpr char kProductReleaseId[] = "product_release_id";
inline constexpr char kProductMasterId[] = "product_master_id";
inline constexpr char kProductBuildId[] = "product_build_id";
// Ends in Key because kProductName is already the facet's name, "product"; the content, device and
// component name keys do the same.
inline constexpr char kProductNameKey[] = "product_name";
inline constexpr char kProductId[] = "product_id";
inline constexpr char kProductKey[] = "product_key";
inline constexpr char kProductSuiteName[] = "product_suite_name";
inline constexpr char kProductBuildTag[] = "product_build_tag";
inline constexpr char kProductLocale[] = "product_locale";
inline constexpr char kProductPlatform[] = "product_platform";
inline constexpr char kProductComponents[] = "product_components";
inline constexpr char kProductMeta[] = "product_meta";

// User keys, to which "user_id" further down also belongs as far as Clear is concerned.
inline constexpr char kUserInfo[] = "user_info";
inline constexpr char kUserHubId[] = "user_hub_id";
inline constexpr char kUserHubUrn[] = "user_hub_urn";
inline constexpr char kUserProjectId[] = "user_project_id";
inline constexpr char kUserProjectUrn[] = "user_project_urn";

// Geo keys. Removing the "geo" facet from a core clears them from the core's data before the facet
// is destroyed.
inline constexpr char kGeoIp[] = "geo_ip";
inline constexpr char kGeoLon[] = "geo_lon";
inline constexpr char kGeoLat[] = "geo_lat";
inline constexpr char kGeoCc[] = "geo_cc";
inline constexpr char kGeoZip[] = "geo_zip";
inline constexpr char kGeoState[] = "geo_state";
inline constexpr char kGeoCity[] = "geo_city";

// Content keys. An attached content facet borrows the core's object, so these sit at its top level
// beside "type" and "scope".
inline constexpr char kContentId[] = "content_id";
inline constexpr char kContentLocale[] = "content_locale";
inline constexpr char kContentCountry[] = "content_country";
inline constexpr char kContentTranslation[] = "content_translation";
inline constexpr char kContentType[] = "content_type";
inline constexpr char kContentNameKey[] = "content_name";
inline constexpr char kContentParent[] = "content_parent";
inline constexpr char kContentRoot[] = "content_root";
inline constexpr char kContentParts[] = "content_parts";
inline constexpr char kContentSize[] = "content_size";
inline constexpr char kContentHash[] = "content_hash";
// Holds an object: Content::ToJson adds the editing time inside it and keeps its other members.
// That happens in the returned copy, so the facet's own "content_meta" does not gain the time.
inline constexpr char kContentMeta[] = "content_meta";
inline constexpr char kContentCreateTime[] = "content_create_time";
inline constexpr char kContentPublishTime[] = "content_publish_time";
// Inside kContentMeta.
inline constexpr char kDocumentEditingLengthMs[] = "document_editing_length_ms";

inline constexpr char kHttpMethod[] = "http_method";
// The text has "remoteip" as one word, unlike the constant's name.
inline constexpr char kHttpRemoteIp[] = "http_remoteip";
inline constexpr char kHttpUrl[] = "http_url";
inline constexpr char kHttpResponseCode[] = "http_response_code";
inline constexpr char kHttpRequestLen[] = "http_request_len";
inline constexpr char kHttpFormParams[] = "http_form_params";
inline constexpr char kHttpRequestHeaders[] = "http_request_headers";
inline constexpr char kHttpResponseHeaders[] = "http_response_headers";

// Browser keys. "browser" comes first in byte order, so its facet has slot 0 in the creation
// table.
inline constexpr char kBrowserType[] = "browser_type";
inline constexpr char kBrowserUserAgent[] = "browser_user_agent";
inline constexpr char kBrowserPlatform[] = "browser_platform";
inline constexpr char kBrowserLanguage[] = "browser_language";

// Operation keys. "operation_status" and "operation_duration" are separate members from the plain
// "status" and "duration" below.
inline constexpr char kOperationId[] = "operation_id";
inline constexpr char kOperationType[] = "operation_type";
inline constexpr char kOperationStage[] = "operation_stage";
inline constexpr char kOperationStatus[] = "operation_status";
inline constexpr char kOperationProgress[] = "operation_progress";
inline constexpr char kOperationSuccess[] = "operation_success";
inline constexpr char kOperationErrors[] = "operation_errors";
inline constexpr char kOperationDuration[] = "operation_duration";
inline constexpr char kOperationChannel[] = "operation_channel";
inline constexpr char kOperationMeta[] = "operation_meta";

// Entitlement keys. Clear compares 12 characters here, the 11 of "entitlement" and the "_", so a
// key "entitlements" would stay.
inline constexpr char kEntitlementAccountId[] = "entitlement_account_id";
inline constexpr char kEntitlementContractId[] = "entitlement_contract_id";
inline constexpr char kEntitlementOrderId[] = "entitlement_order_id";
inline constexpr char kEntitlementOfferingFamilyId[] = "entitlement_offering_family_id";
inline constexpr char kEntitlementOfferingId[] = "entitlement_offering_id";
inline constexpr char kEntitlementUsage[] = "entitlement_usage";
inline constexpr char kEntitlementDeployment[] = "entitlement_deployment";
inline constexpr char kEntitlementModel[] = "entitlement_model";
inline constexpr char kEntitlementLicenseModel[] = "entitlement_license_model";
inline constexpr char kEntitlementQuantity[] = "entitlement_quantity";
inline constexpr char kEntitlementStart[] = "entitlement_start";
inline constexpr char kEntitlementEnd[] = "entitlement_end";
inline constexpr char kEntitlementFeatures[] = "entitlement_features";
inline constexpr char kEntitlementSource[] = "entitlement_source";
inline constexpr char kEntitlementLicenseId[] = "entitlement_license_id";
inline constexpr char kEntitlementValidity[] = "entitlement_validity";
inline constexpr char kEntitlementStatus[] = "entitlement_status";
inline constexpr char kEntitlementProperties[] = "entitlement_properties";

// Device keys. The "os" and "hw" parts mean nothing to Clear, which tests for "device_" and so
// drops both groups together.
inline constexpr char kDeviceNameKey[] = "device_name";
inline constexpr char kDeviceDesc[] = "device_desc";
inline constexpr char kDeviceOsName[] = "device_os_name";
inline constexpr char kDeviceOsVersion[] = "device_os_version";
inline constexpr char kDeviceOsType[] = "device_os_type";
inline constexpr char kDeviceOsVendor[] = "device_os_vendor";
inline constexpr char kDeviceOsLocale[] = "device_os_locale";
inline constexpr char kDeviceOsVideo[] = "device_os_video";
inline constexpr char kDeviceHwVendor[] = "device_hw_vendor";
inline constexpr char kDeviceHwModel[] = "device_hw_model";
inline constexpr char kDeviceHwProc[] = "device_hw_proc";
inline constexpr char kDeviceHwRam[] = "device_hw_ram";
inline constexpr char kDeviceHwVideo[] = "device_hw_video";
inline constexpr char kDeviceHwForm[] = "device_hw_form";
inline constexpr char kDeviceHwDisplay[] = "device_hw_display";
inline constexpr char kDeviceHwInput[] = "device_hw_input";
inline constexpr char kDeviceHwStorage[] = "device_hw_storage";
inline constexpr char kDeviceHwCarrier[] = "device_hw_carrier";
inline constexpr char kDeviceMeta[] = "device_meta";

// Component keys. "component" and "content" share only "co", so clearing one facet leaves the
// other's keys alone.
inline constexpr char kComponentId[] = "component_id";
inline constexpr char kComponentType[] = "component_type";
inline constexpr char kComponentNameKey[] = "component_name";
// Holds an object of attribute names and texts. Component::SetAttribute drops the whole member
// when it removes the last attribute, so no empty object is left behind.
inline constexpr char kComponentAttributes[] = "component_attributes";
inline constexpr char kComponentMetrics[] = "component_metrics";

// Keys without a facet prefix.
inline constexpr char kStatus[] = "status";
// No facet's Clear matches this key, so it stays until it is removed by name, for example by
// SetValue with a null value.
inline constexpr char kDuration[] = "duration";
inline constexpr char kParentId[] = "parent_id";
inline constexpr char kProviderName[] = "provider_name";
// Starts with "user_", so Clear on a user facet removes it together with the user keys above.
inline constexpr char kUserId[] = "user_id";
inline constexpr char kSrcServiceName[] = "src_service_name";
inline constexpr char kSrcServiceId[] = "src_service_id";
inline constexpr char kDstServiceName[] = "dst_service_name";
// Without a prefix there is one such member per JSON object: facets that borrow the same core's
// data and set it would overwrite each other's value, which "product_name" and "device_name"
// avoid.
inline constexpr char kName[] = "name";
inline constexpr char kVersion[] = "version";
inline constexpr char kRoles[] = "roles";
inline constexpr char kLoggedIn[] = "logged_in";
// No facet is named "ldap", so the two "ldap_" keys stay whichever facet is cleared.
inline constexpr char kLdapRegistration[] = "ldap_registration";
inline constexpr char kLdapRoot[] = "ldap_root";

}  // namespace Quellon::ZULDesktopSDK::Facet::Keys
