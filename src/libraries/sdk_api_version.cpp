#include "libraries/sdk_api_version.h"

namespace Quellon::ZULDesktopSDK {

void StampSdkApiVersion(JsonValue& request) {
    // FindElement answers the shared null itself exactly when there is no
    // element 0; without elements, Size counts the members.
    const bool hasElements = &FindElement(request, 0) != &SharedNull;
    if (request.IsNull() || hasElements || Size(request) == 0) {
        return;
    }
    Member(request, kSdkApiVersionMember) = JsonValue::FromText(kSdkApiVersion);
}

}  // namespace Quellon::ZULDesktopSDK
