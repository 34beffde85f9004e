// Where the SDK client keeps and finds things on disk: folder codes for the
// known folders and module paths, the SDK's fixed folders, and the mapping of
// a network path back to a mapped drive. All paths are UTF-16. The choice of
// the SDK data folder is portable; everything that asks Windows is Win32 only.
#pragma once

#include "base/windows_first.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace Quellon::ZULDesktopSDK {

// The fixed folder names under the known folders.
constexpr const wchar_t* kVendorFolderName = L"Quellon";
constexpr const wchar_t* kSdkDataFolderName = L"ZULSDK";
constexpr const wchar_t* kSdkFolderName = L"ZulDesktopSDK";
constexpr const wchar_t* kBeaconFolderName = L"ZulBeaconClient";
constexpr const wchar_t* kBinFolderName = L"bin";
constexpr const wchar_t* kMessageFolderName = L"JSON";  // under the per-user SDK data folder

// Codes of GetFolder; any value above 9 gives "". The three aliases are codes
// of their own that answer as the kind they name.
enum class FolderKind : std::uint32_t {
    LocalAppData = 0,
    RoamingAppData = 1,
    ProgramData = 2,
    HostExecutable = 3,        // a file path
    ThisModule = 4,            // a file path
    ThisModuleAlias = 5,
    HostExecutableAlias = 6,
    HostExecutableFolder = 7,
    HostExecutableFolderAlias = 8,
    CommonProgramFiles = 9,
};

// What the first use of SdkDataFolder decides on, passed in so that every
// account and every write answer can be tried.
struct SdkDataFolderInputs {
    std::wstring roamingAppData;  // GetFolder(RoamingAppData)
    std::wstring programData;     // GetFolder(ProgramData), the same as KnownFolderPath(FOLDERID_ProgramData)
    bool usesMachineFolder;       // UsesMachineDataFolder()
    std::function<bool(const std::wstring&)> canWrite;  // CanWrite
};

// The first-use choice: the base's "Quellon\ZULSDK" (the names joined with
// JoinName), replaced by ProgramData's (not probed again) when canWrite
// refuses it. An empty base (a known folder that could not be had) is not
// probed: the names alone would be a folder relative to the current one.
std::wstring ChooseSdkDataFolder(const SdkDataFolderInputs& inputs);

// The units ModuleFilePath reads a module's path into, terminator included:
// a longer path reads as "".
inline constexpr std::uint32_t kModulePathUnits = 260;

#ifdef _WIN32

// The path for a folder code. With create, EnsureDirectory runs on the result,
// whose answer is not looked at: the path is returned either way.
std::wstring GetFolder(FolderKind kind, bool create);

// SHGetKnownFolderPath as Windows gives it (not normalised); "" on failure.
// The per-user folders (roaming and local application data) are those of
// the process token's account, never of a client the calling thread
// impersonates; "" when the process token cannot be opened.
[[nodiscard]] std::wstring KnownFolderPath(const GUID& folderId);

// The normalised file path of a module: with fromAddress, of the module that
// contains the address (no module reference is kept); otherwise of the module
// handle, a null handle meaning the host executable, a process handle giving
// that process's image. "" when the lookup fails or the path does not fit in
// 260 units.
[[nodiscard]] std::wstring ModuleFilePath(const void* handleOrAddress, bool fromAddress);

// UNC roots of the mapped drives D: to Z:, each mapped to its drive text ("E:"),
// ordered by the UNC text (ordinal, case-sensitive).
using MappedDriveTable = std::map<std::wstring, std::wstring>;

// The table as the drives are mapped now; probes 23 drive letters.
MappedDriveTable BuildMappedDriveTable();

// A path that starts with the UNC root of a mapped drive, rewritten onto the
// drive letter; anything else is returned unchanged. The table is built anew
// on every call.
std::wstring ToDrivePath(const std::wstring& path);

// ToDrivePath against a given table. A root matches only up to a component
// boundary, so "\\srv\share2" is not taken for "\\srv\share".
std::wstring ToDrivePath(const std::wstring& path, const MappedDriveTable& table);

// The inputs of the SDK data folder's first-use choice in this process: the
// account's roaming and ProgramData folders, whether it runs as LocalSystem,
// and CanWrite, which writes and deletes one probe file. SdkDataFolder
// chooses with exactly these; a tool that explains the choice may put a write
// test of its own in CanWrite's place.
[[nodiscard]] SdkDataFolderInputs PluginSdkDataFolderInputs();

// The SDK data folder (machine-wide for LocalSystem, otherwise per user),
// joined with name (UTF-8) when name is non-null. Computed once per process on
// first use, safely across threads, and then never changed; nothing is created.
std::wstring SdkDataFolder(const char* name);

// Common Files\Quellon\ZulDesktopSDK\bin (ZulBeaconClient for the beacon), then
// name when it is non-null and not empty. Not cached; nothing is created.
std::wstring SdkBinFolder(const wchar_t* name);
std::wstring BeaconBinFolder(const wchar_t* name);

#endif  // _WIN32

}  // namespace Quellon::ZULDesktopSDK
