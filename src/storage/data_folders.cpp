#include "storage/data_folders.h"

#include "storage/internal/path_text.h"

namespace Quellon::ZULDesktopSDK {

namespace {

std::wstring UnderVendorFolder(const std::wstring& base) {
    return JoinName(JoinName(base, kVendorFolderName), kSdkDataFolderName);
}

}  // namespace

std::wstring ChooseSdkDataFolder(const SdkDataFolderInputs& inputs) {
    const std::wstring& base = inputs.usesMachineFolder ? inputs.programData : inputs.roamingAppData;
    const std::wstring candidate = UnderVendorFolder(base);
    if (!base.empty() && inputs.canWrite && inputs.canWrite(candidate)) {
        return candidate;
    }
    return UnderVendorFolder(inputs.programData);
}

}  // namespace Quellon::ZULDesktopSDK
