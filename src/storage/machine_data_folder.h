// Making the machine-wide SDK data folder in a privileged process. Every
// local account may add folders under ProgramData on a default Windows, and
// a folder made there as usual inherits that: another account could add
// files to it, and the verdict on machine-wide files (data_file_trust.h)
// refuses it. So such a process makes the folder itself with a DACL of its
// own, and only where no other account may replace a folder above it; one
// that another account made first stays refused. The order of the steps and
// their verdicts are portable; the making is Win32. Safe from any thread.
#pragma once

#ifdef _WIN32
#include "base/windows_first.h"

#include "base/unique_handle.h"
#endif

#include "storage/data_file_trust.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Quellon::ZULDesktopSDK {

// The folder's security descriptor in SDDL: a protected DACL, so that nothing
// of ProgramData's is inherited; SYSTEM and Administrators full control, Users
// read and execute (the SDK's processes of every user read the mirror); each
// entry inherited by the files and folders made inside. No owner: the folder
// is the creating token's (SYSTEM for LocalSystem, Administrators for an
// elevated administrator), and the verdict on it says whether that is trusted.
inline constexpr wchar_t kMachineDataFolderSecurity[] =
    L"D:P(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;BU)";

// ERROR_ALREADY_EXISTS, as a FolderMaker answers it.
inline constexpr std::uint32_t kFolderNameTaken = 183;

// Makes folder. With ownSecurity: folder alone, whose parent must exist, with
// kMachineDataFolderSecurity; 0 when made, kFolderNameTaken when anything is
// there already. Without: folder and its missing parents as every folder is
// made; 0 when a folder is there. Otherwise a system error. MakeFolder in the
// plug-in; tests stand in for another account acting meanwhile.
using FolderMaker = std::function<std::uint32_t(const std::wstring& folder, bool ownSecurity)>;

// When CheckDataFile says the machine-wide data folder is toMake: the missing
// folders above it are made (make without ownSecurity), then judged again
// with none guarded against writes, since one that another account made
// meanwhile, or a link put in its place, would take the data folder wherever
// it chose; then folder is made with ownSecurity. The answer is CheckDataFile's
// verdict on folder as it then is: one that another account made first is
// refused as its owner decides, one that could not be made is refused.
// Otherwise nothing is made and the answer is CheckDataFile's.
[[nodiscard]] DataFileUse MakeMachineDataFolder(const DataFilePolicy& policy, const std::wstring& folder,
                                                const FolderMaker& make);

#ifdef _WIN32

// kMachineDataFolderSecurity as a security descriptor, which the caller owns;
// empty when it cannot be built.
[[nodiscard]] UniqueLocalPtr<PSECURITY_DESCRIPTOR> MachineDataFolderDescriptor();

// The FolderMaker of the plug-in: with ownSecurity CreateDirectoryW with
// MachineDataFolderDescriptor (the process-wide default access is not
// applied: this DACL is the point), otherwise EnsureDirectory.
[[nodiscard]] std::uint32_t MakeFolder(const std::wstring& folder, bool ownSecurity);

// MakeMachineDataFolder with MakeFolder.
[[nodiscard]] DataFileUse MakeMachineDataFolder(const DataFilePolicy& policy, const std::wstring& folder);

#endif  // _WIN32

}  // namespace Quellon::ZULDesktopSDK
