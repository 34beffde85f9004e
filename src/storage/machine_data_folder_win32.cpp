/*
 * Turns the SDDL text into a security descriptor, creates the folder with it, and reports the
 * outcome as a system error code, 0 for success, which the portable steps act on.
 */
#include "base/windows_first.h"

#include "storage/machine_data_folder.h"

#include "storage/path_queries.h"

#include <sddl.h>

namespace Quellon::ZULDesktopSDK {

UniqueLocalPtr<PSECURITY_DESCRIPTOR> MachineDataFolderDescriptor() {
    UniqueLocalPtr<PSECURITY_DESCRIPTOR> descriptor;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(kMachineDataFolderSecurity, SDDL_REVISION_1,
                                                              descriptor.put(), nullptr)) {
        return UniqueLocalPtr<PSECURITY_DESCRIPTOR>();
    }
    return descriptor;
}

std::uint32_t MakeFolder(const std::wstring& folder, bool ownSecurity) {
    if (!ownSecurity) {
        if (EnsureDirectory(folder)) {
            return 0;
        }
        const DWORD error = GetLastError();
        // A failure that left no error code would otherwise return 0 and read as success.
        return error != 0 ? error : ERROR_PATH_NOT_FOUND;
    }
    const UniqueLocalPtr<PSECURITY_DESCRIPTOR> descriptor = MachineDataFolderDescriptor();
    if (!descriptor) {
        return GetLastError();
    }
    SECURITY_ATTRIBUTES attributes{};
    attributes.nLength = sizeof(attributes);
    attributes.lpSecurityDescriptor = descriptor.get();
    attributes.bInheritHandle = FALSE;
    // An existing file or folder of that name gives ERROR_ALREADY_EXISTS, the same 183 as
    // kFolderNameTaken.
    return CreateDirectoryW(folder.c_str(), &attributes) ? 0 : GetLastError();
}

DataFileUse MakeMachineDataFolder(const DataFilePolicy& policy, const std::wstring& folder) {
    // The third argument selects the portable overload, so this does not call itself.
    return MakeMachineDataFolder(policy, folder, &MakeFolder);
}

}  // namespace Quellon::ZULDesktopSDK
