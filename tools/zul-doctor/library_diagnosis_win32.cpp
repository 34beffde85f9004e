#include "base/windows_first.h"

#include "library_diagnosis.h"

#include "libraries/error_text.h"
#include "storage/path_helpers.h"
#include "storage/path_queries.h"

namespace Quellon::ZULDesktopSDK::Doctor {

const wchar_t* LibraryFileOf(SdkLibraryKind kind) {
    switch (kind) {
        case SdkLibraryKind::Core:
            return L"ZulSDKCore.dll";
        case SdkLibraryKind::Ui:
            return L"ZulSDKUI.dll";
        case SdkLibraryKind::Beacon:
            return L"BeaconCore.dll";
    }
    return L"";
}

LibraryDiagnosis DiagnoseLibrary(SdkLibraryKind kind, const DoctorSubject& subject, const SdkFolders& folders,
                                 const SlpDiagnosis& slp) {
    LibraryDiagnosis library;
    library.kind = kind;
    const bool beacon = kind == SdkLibraryKind::Beacon;
    library.sdkBinFolder = beacon ? folders.beaconBinFolder : folders.sdkBinFolder;
    library.sdkDataFolder = beacon ? std::wstring() : folders.sdkDataFolder;

    // What LibraryMessageSender::CandidateInputs gives inside the host, with
    // the plug-in's and the host's folders in place of this program's.
    CandidateSearchInputs& inputs = library.inputs;
    inputs.libraryFile = LibraryFileOf(kind);
    inputs.productLibraryPath = slp.match.productLibraryPath;
    inputs.productFolderKey = slp.match.productFolderKey;
    inputs.sdkBinFolder = library.sdkBinFolder;
    inputs.thisModuleFolder = subject.pluginFolder;
    inputs.hostFolder = subject.hostFolder;

    library.candidates = BuildCandidateSet(inputs);
    library.chosenFolder = PickBestFolder(library.candidates);
    library.chosenFolderExists = PathExists(library.chosenFolder);
    if (!library.chosenFolderExists) {
        return library;
    }
    library.binCopy = DecideBinCopy(library.sdkBinFolder, library.chosenFolder, inputs.libraryFile);
    library.binCopyExists = !library.binCopy.binCopy.empty() && PathExists(library.binCopy.binCopy);
    library.chosenCopyExists = !library.binCopy.chosenCopy.empty() && PathExists(library.binCopy.chosenCopy);
    library.binCopyIsChosen = library.binCopyExists && SamePath(library.binCopy.binCopy, library.binCopy.chosenCopy) == 0;
    if (library.binCopy.signatureChecked) {
        library.signature = ReadLibrarySignatures(library.binCopy.binCopy);
        for (const SignatureRecord& signature : library.signature.signatures) {
            library.trustResultTexts.push_back(ErrorText(static_cast<std::uint32_t>(signature.trustResult)));
        }
    }
    // LoadFromFolder loads each folder of the walk joined with the library file.
    for (const std::wstring& folder : LoadWalk(library.binCopy, library.chosenFolder)) {
        std::wstring file = PathJoin(folder, inputs.libraryFile);
        if (PathExists(file)) {
            library.loadOrder.push_back(std::move(file));
        }
    }
    return library;
}

}  // namespace Quellon::ZULDesktopSDK::Doctor
