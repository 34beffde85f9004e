#include "base/windows_first.h"

#include "storage/internal/sdk_configuration_mirror.h"

#include "json/text_conversion.h"
#include "storage/data_folders.h"
#include "storage/file_io.h"
#include "storage/file_system.h"
#include "storage/path_helpers.h"

namespace Quellon::ZULDesktopSDK {

std::wstring ReloadRequestPath(const std::wstring& roamingAppData) {
    if (roamingAppData.empty()) {
        return std::wstring();  // the names alone would lie below the current folder
    }
    std::wstring path = roamingAppData;
    for (const wchar_t* name : {kVendorFolderName, kSdkDataFolderName, kMessageFolderName, kReloadRequestFileName}) {
        path = PathJoin(path, name);
    }
    return ReplaceExtension(path, kReloadRequestExtension);
}

SdkConfigurationMirrorPlan PlanSdkConfigurationMirror(const std::wstring& source, const std::wstring& dataFolder,
                                                      const std::wstring& roamingAppData) {
    return PlanSdkConfigurationMirror(source, dataFolder, roamingAppData, PluginDataFilePolicy());
}

SdkConfigurationMirrorPlan PlanSdkConfigurationMirror(const std::wstring& source, const std::wstring& dataFolder,
                                                      const std::wstring& roamingAppData,
                                                      const DataFilePolicy& policy) {
    SdkConfigurationMirrorPlan plan;
    plan.source = source;
    plan.dataFolder = dataFolder;
    plan.target = PathJoin(dataFolder, Utf8ToWide(std::string(kSdkEnvironmentFileName)));
    plan.reloadRequest = ReloadRequestPath(roamingAppData);
    plan.sourceExists = PathExists(source);
    plan.targetExists = PathExists(plan.target);
    plan.folderUse = CheckDataFile(policy, dataFolder, DataFileKind::Folder);
    if (!plan.folderUse.usable) {
        return plan;  // nothing to do in a folder that is not used
    }
    if (plan.targetExists) {
        plan.mirrorUse = CheckDataFile(policy, plan.target, DataFileKind::File);
    }
    const bool mirrorCounts = plan.targetExists && plan.mirrorUse.usable;
    // The texts, not the bytes, are compared: a byte-order mark alone is no
    // difference, and a mirror that only lacks one keeps its bytes.
    const std::string sourceText = plan.sourceExists ? ReadTextFile(source, -1) : std::string();
    const std::string targetText = mirrorCounts ? ReadTextFile(plan.target, -1) : std::string();
    plan.equal = plan.sourceExists && sourceText == targetText;
    plan.action = DecideMirrorAction(plan.sourceExists, sourceText, mirrorCounts, targetText);
    return plan;
}

SdkConfigurationMirrorOutcome ApplySdkConfigurationMirror(const SdkConfigurationMirrorPlan& plan,
                                                         std::uint32_t processId) {
    SdkConfigurationMirrorOutcome outcome;
    switch (plan.action) {
        case MirrorAction::Nothing:
            return outcome;
        case MirrorAction::Copy:
            // Through a temporary beside the mirror: the SDK reads the mirror,
            // and must never find it empty, cut short or mixed from two copies.
            outcome.mirrorChanged = CopyThroughTemp(plan.source, plan.target, L"");
            break;
        case MirrorAction::Delete:
            outcome.mirrorChanged = DeletePath(plan.target, false, nullptr, nullptr) > 0;
            break;
    }
    // Also after a failed copy or delete: the SDK is asked to look again either way.
    if (plan.reloadRequest.empty()) {
        return outcome;
    }
    const std::string text = ReloadRequestText(processId);
    outcome.reloadRequestWritten = WriteFileBytes(plan.reloadRequest, text.data(), static_cast<std::int64_t>(text.size()),
                                                  0, L"", nullptr);
    return outcome;
}

}  // namespace Quellon::ZULDesktopSDK
