#include "storage/sdk_configuration_mirror.h"

#include "json/json_text.h"

namespace Quellon::ZULDesktopSDK {

MirrorAction DecideMirrorAction(bool sourceExists, std::string_view sourceBytes, bool targetExists,
                                std::string_view targetBytes, bool reloadOwed) {
    if (sourceExists && sourceBytes != targetBytes) {
        return MirrorAction::Copy;
    }
    if (!sourceExists && targetExists) {
        return MirrorAction::Delete;
    }
    return reloadOwed ? MirrorAction::Request : MirrorAction::Nothing;
}

JsonValue ReloadRequest(std::uint32_t processId) {
    JsonValue request;
    Member(request, "_command") = JsonValue::FromText("InternalMessage");
    Member(request, "_msg") = JsonValue::FromText("ReloadConfig");
    Member(request, "_pid") = JsonValue::FromNumber(processId);
    Member(request, "reset") = JsonValue::FromBool(true);
    return request;
}

std::string ReloadRequestText(std::uint32_t processId) { return ToJsonText(ReloadRequest(processId)); }

}  // namespace Quellon::ZULDesktopSDK
