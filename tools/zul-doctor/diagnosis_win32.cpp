#include "base/windows_first.h"

#include "diagnosis.h"

namespace Quellon::ZULDesktopSDK::Doctor {

int NotFoundBit(SdkLibraryKind kind) {
    switch (kind) {
        case SdkLibraryKind::Core:
            return kCoreNotFound;
        case SdkLibraryKind::Ui:
            return kUiNotFound;
        case SdkLibraryKind::Beacon:
            return kBeaconNotFound;
    }
    return 0;
}

int ExitStatusOf(const Diagnosis& diagnosis) {
    int status = 0;
    for (const LibraryDiagnosis& library : diagnosis.libraries) {
        if (!IsFound(library)) {
            status |= NotFoundBit(library.kind);
        }
    }
    return status;
}

Diagnosis Diagnose(const DoctorSubject& subject) {
    Diagnosis diagnosis;
    diagnosis.subject = subject;
    diagnosis.folders = DiagnoseSdkFolders();
    // The core and UI senders set the SDK data folder as the slp folder; the
    // beacon, which has none, keeps what they read.
    diagnosis.slp = DiagnoseSlp(diagnosis.folders.sdkDataFolder, subject.hostFolder);
    for (const SdkLibraryKind kind : kSdkLibraryKinds) {
        diagnosis.libraries.push_back(DiagnoseLibrary(kind, subject, diagnosis.folders, diagnosis.slp));
    }
    diagnosis.mirror = DiagnoseMirror(subject, diagnosis.folders);
    return diagnosis;
}

}  // namespace Quellon::ZULDesktopSDK::Doctor
