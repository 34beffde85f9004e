/*
 * Judges the folder, makes and judges the folders above it, and only then makes the folder itself
 * and judges the result, so each make rests on a verdict just taken.
 */
#include "storage/machine_data_folder.h"

#include "storage/internal/path_text.h"

#include <string>
#include <vector>

namespace Quellon::ZULDesktopSDK {

namespace {

DataFileUse Refused(DataFileUse use, const std::wstring& path, std::string reason) {
    use.usable = false;
    use.toMake = false;
    use.refusedPath = path;
    use.reason = std::move(reason);
    return use;
}

}  // namespace

DataFileUse MakeMachineDataFolder(const DataFilePolicy& policy, const std::wstring& folder, const FolderMaker& make) {
    const DataFileUse planned = CheckDataFile(policy, folder, DataFileKind::Folder);
    const std::vector<std::wstring> chain = FolderChain(folder);
    if (!planned.toMake) {
        return planned;
    }
    // FolderChain lists the folder first, so chain[1] is its parent; a drive root gives a single
    // entry and has no parent to make.
    if (!make || chain.size() < 2) {
        return Refused(planned, folder, "cannot be made");
    }
    static_cast<void>(make(chain[1], false));  // the verdict below reports it
    const TrustVerdict above =
        JudgeChain(std::vector<std::wstring>(chain.begin() + 1, chain.end()), 0, policy.readSecurity);
    if (!above.trusted) {
        return Refused(planned, above.path, above.reason);
    }
    const std::uint32_t error = make(folder, true);
    // A taken name is no failure yet: the verdict below decides on whatever holds it.
    if (error != 0 && error != kFolderNameTaken) {
        return Refused(planned, folder, "could not be made (error " + std::to_string(error) + ")");
    }
    // Made here or, meanwhile, by another account: judged as any existing folder.
    const DataFileUse made = CheckDataFile(policy, folder, DataFileKind::Folder);
    // Still toMake means nothing is there after all; refusing clears the flag, so this path never
    // returns toMake.
    return made.toMake ? Refused(made, folder, "does not exist") : made;
}

}  // namespace Quellon::ZULDesktopSDK
