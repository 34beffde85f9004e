// A plug-in for zul-doctor's tests: one sender per SDK library, made and
// given its folders as the registry does (the SDK bin and data folders for
// the core and UI libraries, the beacon bin folder and no data folder for the
// beacon), so that what the doctor names can be compared with what a sender
// of the plug-in's own code loads from the same folders. Built with the
// plug-in's own DllMain.
#include "base/windows_first.h"

#include "json/json_value.h"
#include "libraries/library_message_sender_zul_sdk_wrapper.h"
#include "storage/data_folders.h"

namespace {

using Quellon::ZULDesktopSDK::LibraryMessageSenderZULSDKWrapper;

LibraryMessageSenderZULSDKWrapper coreSender("ZulSDKCore.dll", "_ZulSDKCore", nullptr);
LibraryMessageSenderZULSDKWrapper uiSender("ZulSDKUI.dll", "_ZulSDKUI", nullptr);
LibraryMessageSenderZULSDKWrapper beaconSender("BeaconCore.dll", "_BeaconCore", nullptr);

LibraryMessageSenderZULSDKWrapper* SenderOf(int library) {
    using namespace Quellon::ZULDesktopSDK;
    static const bool folders = [] {
        coreSender.SetSdkBinFolder(SdkBinFolder(nullptr));
        coreSender.SetSdkDataFolder(SdkDataFolder(nullptr));
        uiSender.SetSdkBinFolder(SdkBinFolder(nullptr));
        uiSender.SetSdkDataFolder(SdkDataFolder(nullptr));
        beaconSender.SetSdkBinFolder(BeaconBinFolder(nullptr));
        return true;
    }();
    static_cast<void>(folders);  // set once, before the first command
    switch (library) {
        case 0:
            return &coreSender;
        case 1:
            return &uiSender;
        case 2:
            return &beaconSender;
        default:
            return nullptr;
    }
}

}  // namespace

// Sends one "Probe" command through the sender of library (0 core, 1 UI,
// 2 beacon) and returns its code; -1 for another library number.
extern "C" __declspec(dllexport) int ProbeSendTo(int library) {
    using namespace Quellon::ZULDesktopSDK;
    LibraryMessageSenderZULSDKWrapper* sender = SenderOf(library);
    if (sender == nullptr) {
        return -1;
    }
    JsonValue request;
    Member(request, "probe") = JsonValue::FromText("1");
    JsonValue answer;
    return sender->LoadAndSend("Probe", request, answer);
}
