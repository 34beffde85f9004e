#include "base/windows_first.h"

#include "diagnosis.h"

#include "libraries/library_message_sender_zul_sdk_wrapper.h"

namespace Quellon::ZULDesktopSDK::Doctor {

int NotFoundBit(SdkLibrary library) {
    switch (library) {
        case SdkLibrary::Core:
            return kCoreNotFound;
        case SdkLibrary::Ui:
            return kUiNotFound;
        case SdkLibrary::Beacon:
            return kBeaconNotFound;
    }
    return 0;
}

int ExitStatusOf(const Diagnosis& diagnosis) {
    int status = 0;
    for (const DataFolderOutcome& outcome : diagnosis.outcomes) {
        for (const LibraryDiagnosis& library : outcome.libraries) {
            if (!IsFound(library)) {
                status |= NotFoundBit(library.library);
            }
        }
    }
    return status;
}

DataFolderOutcome DiagnoseOutcome(const DoctorSubject& subject, const SdkFolders& folders,
                                  const DataFolderChoice& dataFolder) {
    DataFolderOutcome outcome;
    outcome.dataFolder = dataFolder;
    const SearchSite site{subject.pluginFolder, subject.hostFolder};
    ProductLibraryPathCache cache;
    outcome.mirror = DiagnoseMirror(site, cache, dataFolder.folder, folders.roamingAppData);
    outcome.slp = DiagnoseSlp(dataFolder.folder, subject.hostFolder);
    const SdkFolderSet senderFolders{folders.sdkBinFolder, folders.beaconBinFolder, dataFolder.folder};
    for (const SdkLibrary library : kSdkLibraries) {
        const auto sender = MakeLibrarySender(library, senderFolders);
        outcome.libraries.push_back(DiagnoseLibrary(library, *sender, site, cache));
    }
    return outcome;
}

Diagnosis Diagnose(const DoctorSubject& subject, bool runWriteProbe) {
    Diagnosis diagnosis;
    diagnosis.subject = subject;
    diagnosis.folders = DiagnoseSdkFolders(runWriteProbe);
    for (const DataFolderChoice& choice : diagnosis.folders.dataFolders) {
        diagnosis.outcomes.push_back(DiagnoseOutcome(subject, diagnosis.folders, choice));
    }
    return diagnosis;
}

}  // namespace Quellon::ZULDesktopSDK::Doctor
