// "_moreData": the extra data a caller hands a command, which travels only
// when it holds something.
#pragma once

#include "json/json_value.h"

namespace Quellon::ZULDesktopSDK {

inline constexpr char kMoreDataMember[] = "_moreData";

// request's "_moreData" becomes a deep copy of moreData when moreData is given
// and its Size is above 0 (members or elements); otherwise request is left as
// it was. moreData stays the caller's.
void AddMoreData(JsonValue& request, const JsonValue* moreData);

}  // namespace Quellon::ZULDesktopSDK
