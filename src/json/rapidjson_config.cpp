#include "json/internal/rapidjson_config.h"

namespace Quellon::ZULDesktopSDK::JsonDetail {

void RapidJsonAssertionFailed(const char* expression) { throw RapidJsonAssertion(expression); }

}  // namespace Quellon::ZULDesktopSDK::JsonDetail
