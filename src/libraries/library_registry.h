// The registry of the three shared senders: one per SDK library, created on
// first request under a lock of its own and owned until the module's statics
// are destroyed. Windows only.
//
// Lock order: a registry lock is taken before the sender's own lock and before
// the location cache's lock, never after either. The three registry locks are
// never held together.
#pragma once

#include "libraries/library_message_sender_zul_sdk_wrapper.h"

namespace Quellon::ZULDesktopSDK {

// The shared sender of ZulSDKCore.dll, created on the first call with the SDK
// bin and data folders; that first call also runs SyncSdkConfiguration, under
// the core registry lock, before any caller gets the sender. Loads nothing.
// Never null; the registry keeps ownership, and the pointer stays valid until
// the module's statics are destroyed. Thread safety: any thread; every call
// takes the core registry lock.
[[nodiscard]] LibraryMessageSenderZULSDKWrapper* CoreSender();

// As CoreSender for ZulSDKUI.dll (the SDK bin and data folders), without the
// configuration start-up.
[[nodiscard]] LibraryMessageSenderZULSDKWrapper* UiSender();

// As CoreSender for BeaconCore.dll: the beacon bin folder, no data folder, no
// configuration start-up.
[[nodiscard]] LibraryMessageSenderZULSDKWrapper* BeaconSender();

// Unload() on the UI, then the core, then the beacon sender, creating any that
// does not exist yet (the core one with its configuration start-up). The
// senders stay in the registry and load again on their next command. Must not
// race with commands on the same senders.
void UnloadAllSenders();

}  // namespace Quellon::ZULDesktopSDK
