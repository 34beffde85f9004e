#include "base/windows_first.h"

#include "storage/sdk_configuration_mirror.h"

#include "json/text_conversion.h"
#include "storage/data_folders.h"
#include "storage/file_io.h"
#include "storage/file_system.h"
#include "storage/internal/file_replace.h"
#include "storage/internal/leftover_files.h"
#include "storage/internal/pending_mark.h"
#include "storage/machine_data_folder.h"
#include "storage/path_helpers.h"

namespace Quellon::ZULDesktopSDK {

namespace {

[[nodiscard]] std::string_view AsText(const std::vector<std::uint8_t>& bytes) {
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace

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
    plan.pendingMark = plan.target + kPendingMarkSuffix;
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
    plan.reloadOwed = IsMarked(plan.pendingMark);
    // The bytes with their lengths: the format is the SDK's, so any byte may
    // matter, NULs and byte-order marks included. One byte more than the
    // shipped file is enough to tell a longer mirror.
    const std::vector<std::uint8_t> sourceBytes =
        plan.sourceExists ? ReadFileBytes(source, 0, -1, nullptr) : std::vector<std::uint8_t>();
    const std::vector<std::uint8_t> targetBytes =
        plan.sourceExists && mirrorCounts
            ? ReadFileBytes(plan.target, 0, static_cast<std::int64_t>(sourceBytes.size()) + 1, nullptr)
            : std::vector<std::uint8_t>();
    plan.equal = plan.sourceExists && sourceBytes == targetBytes;
    plan.action =
        DecideMirrorAction(plan.sourceExists, AsText(sourceBytes), mirrorCounts, AsText(targetBytes), plan.reloadOwed);
    return plan;
}

bool WriteReloadRequest(const std::wstring& path, const std::string& text) {
    return WriteFileBytes(path, text.data(), static_cast<std::int64_t>(text.size()), 0, L"", nullptr);
}

SdkConfigurationMirrorOutcome ApplySdkConfigurationMirror(const SdkConfigurationMirrorPlan& plan,
                                                         std::uint32_t processId) {
    return ApplySdkConfigurationMirror(plan, processId, &WriteReloadRequest);
}

SdkConfigurationMirrorOutcome ApplySdkConfigurationMirror(const SdkConfigurationMirrorPlan& plan,
                                                         std::uint32_t processId, ReloadRequestWriter writeRequest) {
    return ApplySdkConfigurationMirror(plan, processId, writeRequest, PluginDataFilePolicy());
}

SdkConfigurationMirrorOutcome ApplySdkConfigurationMirror(const SdkConfigurationMirrorPlan& plan,
                                                         std::uint32_t processId, ReloadRequestWriter writeRequest,
                                                         const DataFilePolicy& policy) {
    SdkConfigurationMirrorOutcome outcome;
    if (plan.action == MirrorAction::Nothing) {
        return outcome;
    }
    if (plan.folderUse.toMake && !MakeMachineDataFolder(policy, plan.dataFolder).usable) {
        return outcome;  // as for a folder refused when the plan was made
    }
    static_cast<void>(EnsureDirectory(plan.dataFolder));  // the mark and the copy report it
    // Without the mark (another start holds it too long, or it cannot be
    // made) the work is still done; only a crash would then lose the request.
    PendingMark mark = PendingMark::Take(plan.pendingMark, kPendingMarkWaitMs);
    if (plan.action == MirrorAction::Request && mark.Held() && !mark.WasLeft()) {
        // The start that owed the request has written it since the plan was made.
        static_cast<void>(mark.Clear());  // this start's own mark; a left one asks for a request again, harmlessly
        return outcome;
    }
    switch (plan.action) {
        case MirrorAction::Nothing:
        case MirrorAction::Request:
            break;
        case MirrorAction::Copy:
            // Through a temporary beside the mirror: the SDK reads the mirror,
            // and must never find it empty, cut short or mixed from two copies.
            outcome.mirrorChanged = CopyThroughTemp(plan.source, plan.target, L"");
            break;
        case MirrorAction::Delete:
            outcome.mirrorChanged = DeletePath(plan.target, false, nullptr, nullptr) > 0;
            break;
    }
    if (plan.action != MirrorAction::Copy) {
        // What a copy cut short by a crash left; a copy's own temporary takes its place instead.
        static_cast<void>(RemoveLeftoverFile(TempFilePath(plan.target, L"")));  // usually nothing is there
    }
    // Also after a failed copy or delete: the SDK is asked to look again either way.
    if (plan.reloadRequest.empty()) {
        return outcome;  // no roaming folder to ask in; the mark stays and asks again
    }
    outcome.reloadRequestWritten = writeRequest(plan.reloadRequest, ReloadRequestText(processId));
    if (outcome.reloadRequestWritten) {
        static_cast<void>(mark.Clear());  // a mark that stays asks the next start for one more request, harmlessly
    }
    return outcome;
}

}  // namespace Quellon::ZULDesktopSDK
