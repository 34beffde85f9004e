#include "base/windows_first.h"

#include "storage/data_folders.h"

#include "base/unique_handle.h"
#include "json/text_conversion.h"
#include "storage/account_tests.h"
#include "storage/file_system.h"
#include "storage/path_helpers.h"

#include <knownfolders.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <vector>

namespace Quellon::ZULDesktopSDK {

namespace {

std::wstring JoinAll(std::wstring path, std::initializer_list<const wchar_t*> names) {
    for (const wchar_t* name : names) {
        path = PathJoin(path, name);
    }
    return path;
}

std::wstring SdkFolderUnderCommonFiles(const wchar_t* product, const wchar_t* name) {
    std::wstring folder = JoinAll(GetFolder(FolderKind::CommonProgramFiles, false), {kVendorFolderName, product, kBinFolderName});
    if (name != nullptr && *name != L'\0') {
        folder = PathJoin(folder, name);
    }
    return folder;
}

const std::wstring& CachedSdkDataFolder() {
    // Initialised once: concurrent first callers wait for the one computation.
    static const std::wstring folder = ChooseSdkDataFolder(PluginSdkDataFolderInputs());
    return folder;
}

}  // namespace

std::wstring GetFolder(FolderKind kind, bool create) {
    std::wstring path;
    switch (kind) {
        case FolderKind::LocalAppData:
            path = KnownFolderPath(FOLDERID_LocalAppData);
            break;
        case FolderKind::RoamingAppData:
            path = KnownFolderPath(FOLDERID_RoamingAppData);
            break;
        case FolderKind::ProgramData:
            path = KnownFolderPath(FOLDERID_ProgramData);
            break;
        case FolderKind::HostExecutable:
        case FolderKind::HostExecutableAlias:
            path = ModuleFilePath(nullptr, false);
            break;
        case FolderKind::ThisModule:
        case FolderKind::ThisModuleAlias:
            path = ModuleFilePath(reinterpret_cast<const void*>(&GetFolder), true);
            break;
        case FolderKind::HostExecutableFolder:
        case FolderKind::HostExecutableFolderAlias:
            path = ParentFolder(ModuleFilePath(nullptr, false));
            break;
        case FolderKind::CommonProgramFiles:
            path = KnownFolderPath(FOLDERID_ProgramFilesCommon);
            break;
    }
    if (create) {
        static_cast<void>(EnsureDirectory(path));  // the path is the answer either way
    }
    return path;
}

std::wstring KnownFolderPath(const GUID& folderId) {
    // Without a token a per-user folder is the calling thread's account's,
    // which is a client's while the host impersonates one: the process token
    // names this process's own. It cannot always be opened then, and no
    // folder is better than the client's.
    UniqueHandle processToken;
    const bool perUser = IsEqualGUID(folderId, FOLDERID_RoamingAppData) || IsEqualGUID(folderId, FOLDERID_LocalAppData);
    if (perUser &&
        !OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY | TOKEN_IMPERSONATE | TOKEN_DUPLICATE, processToken.put())) {
        return std::wstring();
    }
    UniqueCoTaskMem<PWSTR> text;  // released on failure too
    if (FAILED(SHGetKnownFolderPath(folderId, 0, processToken.get(), text.put())) || !text) {
        return std::wstring();
    }
    return std::wstring(text.get());
}

std::wstring ModuleFilePath(const void* handleOrAddress, bool fromAddress) {
    HMODULE module = static_cast<HMODULE>(const_cast<void*>(handleOrAddress));
    if (handleOrAddress != nullptr && fromAddress) {
        // Without UNCHANGED_REFCOUNT every lookup would pin the module, and the
        // host's FreeLibrary could never unload the plug-in.
        if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                static_cast<LPCWSTR>(handleOrAddress), &module)) {
            return std::wstring();
        }
    }
    std::vector<wchar_t> buffer(kModulePathUnits, L'\0');
    DWORD units = GetModuleFileNameW(module, buffer.data(), kModulePathUnits);
    if (units >= kModulePathUnits) {
        return std::wstring();  // cut off, and not terminated on every platform
    }
    if (module != nullptr && units == 0) {
        DWORD size = kModulePathUnits;
        if (QueryFullProcessImageNameW(static_cast<HANDLE>(module), 0, buffer.data(), &size) &&
            size < kModulePathUnits) {
            units = size;
        }
    }
    return NormalizePath(std::wstring(buffer.data(), units));
}

MappedDriveTable BuildMappedDriveTable() {
    MappedDriveTable table;
    for (wchar_t letter = L'D'; letter <= L'Z'; ++letter) {
        const std::wstring drive{letter, L':'};
        std::wstring root = drive;
        if (PathFileExistsW(drive.c_str()) && ToUniversalName(root)) {
            table[root] = drive;
        }
    }
    return table;
}

std::wstring ToDrivePath(const std::wstring& path) {
    if (path.size() < 2 || path[1] == L':' || (path[0] != L'\\' && path[1] != L'\\')) {
        return path;
    }
    return ToDrivePath(path, BuildMappedDriveTable());
}

std::wstring ToDrivePath(const std::wstring& path, const MappedDriveTable& table) {
    if (path.size() < 2 || path[1] == L':' || (path[0] != L'\\' && path[1] != L'\\')) {
        return path;
    }
    for (const auto& [root, drive] : table) {
        if (root.empty() || path.compare(0, root.size(), root) != 0) {
            continue;
        }
        // Only whole components: the root of "\\srv\share" is no root of "\\srv\share2".
        if (path.size() > root.size() && path[root.size()] != L'\\' && root.back() != L'\\') {
            continue;
        }
        return PathJoin(drive, path.substr(root.size()));
    }
    return path;
}

SdkDataFolderInputs PluginSdkDataFolderInputs() {
    return SdkDataFolderInputs{GetFolder(FolderKind::RoamingAppData, false), GetFolder(FolderKind::ProgramData, false),
                               UsesMachineDataFolder(),
                               [](const std::wstring& candidate) { return CanWrite(candidate); }};
}

std::wstring SdkDataFolder(const char* name) {
    const std::wstring& folder = CachedSdkDataFolder();
    if (name == nullptr) {
        return folder;
    }
    return PathJoin(folder, Utf8ToWide(std::string(name)));
}

std::wstring SdkBinFolder(const wchar_t* name) { return SdkFolderUnderCommonFiles(kSdkFolderName, name); }

std::wstring BeaconBinFolder(const wchar_t* name) { return SdkFolderUnderCommonFiles(kBeaconFolderName, name); }

}  // namespace Quellon::ZULDesktopSDK
