// A small plug-in for the tests that need a module and a host of their own:
// it holds a static sender, as the library registry does, and is built with
// the plug-in's own DllMain (src/connection/dll_main.cpp).
#include "base/windows_first.h"

#include "json/json_value.h"
#include "libraries/library_message_sender_zul_sdk_wrapper.h"

#include <cwchar>

namespace {

Quellon::ZULDesktopSDK::LibraryMessageSenderZULSDKWrapper probeSender("ZulSDKCore.dll", "_ZulSDKCore", nullptr);

}  // namespace

// Sends one "Probe" command through the static sender with the given SDK bin
// and data folders (null: none) and copies the sender's loaded folder into
// loaded (units wide). Returns the command's code.
extern "C" __declspec(dllexport) int ProbeSend(const wchar_t* binFolder, const wchar_t* dataFolder, wchar_t* loaded,
                                               int units) {
    using namespace Quellon::ZULDesktopSDK;
    probeSender.SetSdkBinFolder(binFolder != nullptr ? binFolder : L"");
    probeSender.SetSdkDataFolder(dataFolder != nullptr ? dataFolder : L"");
    JsonValue request;
    Member(request, "probe") = JsonValue::FromText("1");
    JsonValue answer;
    const int code = probeSender.LoadAndSend("Probe", request, answer);
    const std::wstring& folder = probeSender.LoadedFolder();
    if (loaded != nullptr && units > 0) {
        const std::size_t n = folder.size() < static_cast<std::size_t>(units) ? folder.size() : units - 1;
        std::wmemcpy(loaded, folder.c_str(), n);
        loaded[n] = L'\0';
    }
    return code;
}

// Whether the static sender remembers a search that found no copy well
// enough to answer its next command without searching.
extern "C" __declspec(dllexport) int ProbeRemembersAnEmptySearch() {
    return probeSender.RemembersAnEmptySearch() ? 1 : 0;
}
