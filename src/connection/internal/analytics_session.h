// The work behind ZULSessionManager: opening and closing an analytics session
// with the SDK. Portable, over any CommandSenders (the registry's in the
// plug-in). No state and no lock: concurrent calls each build their own request.
#pragma once

#include "commands/command_senders.h"
#include "connection/internal/framework_boundary.h"

namespace ZulPlugin {

// Sends "Initialize" with the host framework's product identity (a product
// facet with its five fixed values) and hands the session id to sink: the
// answer's id after a successful start, a null text otherwise. Nothing thrown
// inside passes: then sink is not called at all.
void StartAnalyticsSession(Quellon::ZULDesktopSDK::CommandSenders& senders, ZulTextSink sink, void* context) noexcept;

// Sends "UnInitialize" with the session id (a null text as a null id); its code
// and anything thrown inside go nowhere.
void EndAnalyticsSession(Quellon::ZULDesktopSDK::CommandSenders& senders, ZulText sessionId) noexcept;

}  // namespace ZulPlugin
