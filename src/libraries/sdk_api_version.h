// The SDK API version this client speaks, stamped into its requests.
#pragma once

#include "json/json_value.h"

namespace Quellon::ZULDesktopSDK {

constexpr const char* kSdkApiVersion = "5.3.4.0";
constexpr const char* kSdkApiVersionMember = "_sdk_api_version";

// A request with at least one member and no elements gets "_sdk_api_version"
// set to kSdkApiVersion (replacing an earlier value); a null request, one
// without members and one with elements are left as they are.
void StampSdkApiVersion(JsonValue& request);

}  // namespace Quellon::ZULDesktopSDK
