#include "base/windows_first.h"

#include "diagnosis.h"

#include "libraries/library_message_sender_zul_sdk_wrapper.h"

#include <utility>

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
    const PluginFileKind kind = diagnosis.plugin.file.kind;
    if (kind == PluginFileKind::Missing || kind == PluginFileKind::Folder) {
        return kUsageError;
    }
    if (!IsThePlugin(diagnosis.plugin)) {
        return kNotAPlugin;
    }
    int status = PluginLoads(diagnosis.plugin) ? 0 : kPluginCannotLoad;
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

Diagnosis Diagnose(const DoctorSubject& subject, PluginDiagnosis plugin, bool runWriteProbe) {
    Diagnosis diagnosis;
    diagnosis.subject = subject;
    diagnosis.plugin = std::move(plugin);
    if (!IsThePlugin(diagnosis.plugin)) {
        return diagnosis;
    }
    diagnosis.folders = DiagnoseSdkFolders(runWriteProbe);
    for (const DataFolderChoice& choice : diagnosis.folders.dataFolders) {
        diagnosis.outcomes.push_back(DiagnoseOutcome(subject, diagnosis.folders, choice));
    }
    return diagnosis;
}

}  // namespace Quellon::ZULDesktopSDK::Doctor
