#include "support/quellon_folders.h"

#include "base/unique_handle.h"
#include "json/text_conversion.h"
#include "support/platform_files.h"

#include <gtest/gtest.h>
#include <knownfolders.h>
#include <shlobj.h>

namespace TestSupport {

using Quellon::ZULDesktopSDK::WideToUtf8;

std::wstring KnownFolder(const GUID& id) {
    wchar_t* text = nullptr;
    const HRESULT result = SHGetKnownFolderPath(id, 0, nullptr, &text);
    const Quellon::ZULDesktopSDK::UniqueCoTaskMem<wchar_t*> owned(text);
    return SUCCEEDED(result) && text != nullptr ? std::wstring(text) : std::wstring();
}

QuellonPaths::QuellonPaths()
    : roaming(KnownFolder(FOLDERID_RoamingAppData)),
      programData(KnownFolder(FOLDERID_ProgramData)),
      commonFiles(KnownFolder(FOLDERID_ProgramFilesCommon)),
      vendor(roaming + L"\\Quellon"),
      data(vendor + L"\\ZULSDK"),
      message(data + L"\\JSON"),
      mirror(data + L"\\zuldesktopsdk.env"),
      reload(message + L"\\InternalMessage.json.user"),
      sdkBin(commonFiles + L"\\Quellon\\ZulDesktopSDK\\bin"),
      beaconBin(commonFiles + L"\\Quellon\\ZulBeaconClient\\bin") {}

std::vector<std::wstring> QuellonPaths::Bases() const { return {roaming, programData, commonFiles}; }

QuellonFoldersSetAside::QuellonFoldersSetAside() {
    for (const std::wstring& base : paths_.Bases()) {
        const std::wstring folder = base + L"\\Quellon";
        const std::wstring aside = base + L"\\Quellon.set-aside-by-test";
        if (Exists(aside)) {
            ADD_FAILURE() << "a Quellon folder set aside earlier is still there: " << WideToUtf8(aside);
            continue;
        }
        if (Exists(folder) && !MoveFileExW(folder.c_str(), aside.c_str(), 0)) {
            ADD_FAILURE() << "cannot set " << WideToUtf8(folder) << " aside: " << GetLastError();
            continue;
        }
        moved_.push_back({folder, aside, Exists(aside)});
    }
}

QuellonFoldersSetAside::~QuellonFoldersSetAside() {
    for (const Moved& moved : moved_) {
        RemoveTree(moved.folder);
        if (moved.hadOne) {
            MoveFileExW(moved.aside.c_str(), moved.folder.c_str(), 0);
        }
    }
}

}  // namespace TestSupport
