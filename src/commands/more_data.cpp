#include "commands/internal/more_data.h"

namespace Quellon::ZULDesktopSDK {

void AddMoreData(JsonValue& request, const JsonValue* moreData) {
    if (moreData != nullptr && Size(*moreData) > 0) {
        Member(request, kMoreDataMember) = *moreData;
    }
}

}  // namespace Quellon::ZULDesktopSDK
