// A plug-in for zul-doctor's tests: it sends through the registry's shared
// senders, as the plug-in does (the core sender's creation runs the SDK
// configuration start-up), so that what the doctor names can be compared with
// what the plug-in's own code loads and mirrors from the same folders. Built
// with the plug-in's own DllMain, and exporting Connect and Disconnect under
// the plug-in's names (doctor_probe_plugin.def), as the doctor asks of a
// plug-in; no test connects it.
#include "base/windows_first.h"

#include "json/json_value.h"
#include "libraries/library_registry.h"

// Sends one "Probe" command through the shared sender of library (0 core,
// 1 UI, 2 beacon) and returns its code; -1 for another library number.
extern "C" __declspec(dllexport) int ProbeSendTo(int library) {
    using namespace Quellon::ZULDesktopSDK;
    LibraryMessageSenderZULSDKWrapper* sender = library == 0   ? CoreSender()
                                                : library == 1 ? UiSender()
                                                : library == 2 ? BeaconSender()
                                                               : nullptr;
    if (sender == nullptr) {
        return -1;
    }
    JsonValue request;
    Member(request, "probe") = JsonValue::FromText("1");
    JsonValue answer;
    return sender->LoadAndSend("Probe", request, answer);
}

// The plug-in's two entry points in name only: a host that called Connect
// would learn that this plug-in could not get ready (2).
extern "C" int ProbeConnect() { return 2; }
extern "C" void ProbeDisconnect() {}
