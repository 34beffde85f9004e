// The mirror of the SDK's environment file: the shipped "zuldesktopsdk.env" is
// kept equal to the copy in the SDK data folder, and every change drops a
// reload request for the SDK into the per-user message folder. Where the
// shipped file lies is an input here (the library search finds it). What to do
// is decided from the two files and the pending mark alone, read-only, and
// carried out separately, so that a caller can say what the next start would
// do without doing it. The decision over given bytes and the reload request's
// content are portable.
//
// A crash at any moment leaves a state from which the next start asks for the
// reload that the SDK may not have been asked for: a change of the mirror
// happens under the pending mark beside it, which goes only once the reload
// request after the change is in place, and a start that finds the mark left
// behind writes the request again.
#pragma once

#include "json/json_value.h"
#include "storage/data_file_trust.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Quellon::ZULDesktopSDK {

// The environment file's name, shipped and mirrored alike (UTF-8).
constexpr char kSdkEnvironmentFileName[] = "zuldesktopsdk.env";
// The reload request file: this name with this extension, in the message folder.
constexpr wchar_t kReloadRequestFileName[] = L"InternalMessage";
constexpr wchar_t kReloadRequestExtension[] = L".json.user";

// The pending mark beside the mirror: its name is the mirror's with this suffix.
constexpr wchar_t kPendingMarkSuffix[] = L".pending";

// What the mirror needs: nothing, the shipped file copied over the mirror, the
// mirror deleted, or only the reload request that an earlier start's change
// still owes. Copy, Delete and Request each come with a reload request.
enum class MirrorAction { Nothing, Copy, Delete, Request };

// The decision from the two files' bytes (a missing file reads as none) and
// whether an earlier start left the pending mark: a shipped file with the
// mirror's bytes, to the last byte, needs nothing, any other shipped file is
// copied; without one, an existing mirror is deleted. Where that leaves
// nothing, a left mark still asks for the reload request.
[[nodiscard]] MirrorAction DecideMirrorAction(bool sourceExists, std::string_view sourceBytes, bool targetExists,
                                              std::string_view targetBytes, bool reloadOwed);

// The reload request for the process processId: {"_command": "InternalMessage",
// "_msg": "ReloadConfig", "_pid": processId, "reset": true}. The caller owns it.
[[nodiscard]] JsonValue ReloadRequest(std::uint32_t processId);

// The reload request's file content: ToJsonText of ReloadRequest, six lines
// without a line break after the closing brace.
[[nodiscard]] std::string ReloadRequestText(std::uint32_t processId);

#ifdef _WIN32

// What the mirror would do, with every path it would touch. Made without
// changing anything.
struct SdkConfigurationMirrorPlan {
    std::wstring source;         // the shipped file, as given
    std::wstring dataFolder;     // the SDK data folder, where the copy goes
    std::wstring target;         // the mirror: dataFolder\zuldesktopsdk.env
    std::wstring reloadRequest;  // the reload request file, written for every action but Nothing
    std::wstring pendingMark;    // the pending mark: target + kPendingMarkSuffix
    bool sourceExists = false;
    bool targetExists = false;
    bool equal = false;          // both files hold the same bytes
    bool reloadOwed = false;     // an earlier start left the pending mark
    MirrorAction action = MirrorAction::Nothing;
    // Whether the data folder may be used (CheckDataFile): one that may not is
    // left alone, whatever is shipped; a missing machine-wide one that a
    // privileged process may make is made by a copy (toMake). And whether an
    // existing mirror may: one that may not counts as absent (copied over,
    // never deleted).
    DataFileUse folderUse;
    DataFileUse mirrorUse;
};

// The message folder's reload request file for the roaming application-data
// folder given: roamingAppData\Quellon\ZULSDK\JSON\InternalMessage.json.user;
// "" for an empty folder (one that could not be had), for which no request is
// written.
[[nodiscard]] std::wstring ReloadRequestPath(const std::wstring& roamingAppData);

// Reads the shipped file (source, a full path), the mirror in dataFolder (no
// more of it than the shipped file's length and one byte) and whether the
// pending mark is there, and decides, with the data folder and the mirror used
// as policy lets them be. roamingAppData is the per-user folder the reload
// request goes under, whatever the data folder is. Reads only: creates, writes
// and deletes nothing.
[[nodiscard]] SdkConfigurationMirrorPlan PlanSdkConfigurationMirror(const std::wstring& source,
                                                                    const std::wstring& dataFolder,
                                                                    const std::wstring& roamingAppData,
                                                                    const DataFilePolicy& policy);
// The same with this process's policy (PluginDataFilePolicy).
[[nodiscard]] SdkConfigurationMirrorPlan PlanSdkConfigurationMirror(const std::wstring& source,
                                                                    const std::wstring& dataFolder,
                                                                    const std::wstring& roamingAppData);

// What carrying out a plan did.
struct SdkConfigurationMirrorOutcome {
    bool mirrorChanged = false;         // the copy or the delete succeeded
    bool reloadRequestWritten = false;  // the reload request file is in place
};

// Writes text to the reload request file path; true when it is in place. The
// step a crash right after the mirror's change cuts off, which tests stand in for.
using ReloadRequestWriter = bool (*)(const std::wstring& path, const std::string& text);

// The writer ApplySdkConfigurationMirror uses: through a ".saving" file
// beside path (a leftover of it removed first), which then replaces path in
// one step; missing folders are created.
[[nodiscard]] bool WriteReloadRequest(const std::wstring& path, const std::string& text);

// How long a start waits for the pending mark while another start holds it;
// after that it goes on without the mark.
constexpr std::uint32_t kPendingMarkWaitMs = 2000;

// Carries out the plan under the pending mark (kPendingMarkWaitMs): Copy
// copies the shipped file into the data folder (created when missing; one
// that is toMake with MakeMachineDataFolder over policy, and when that
// refuses it nothing at all is done) through a ".saving" file beside the
// mirror, which then replaces an older mirror in one step; Delete deletes the
// mirror; Request changes nothing but removes a leftover ".saving" file of
// the mirror that no writer holds, as Delete does.
// After each, whether or not it succeeded, the reload request for processId
// replaces the reload request file (writeRequest, WriteReloadRequest when not
// given), and only when that succeeded does the mark go. A Request whose mark
// another start has taken away since the plan was made writes nothing. A
// reader of either file sees the old one or the new one, whole. Nothing does
// nothing. Without policy, this process's (PluginDataFilePolicy).
[[nodiscard]] SdkConfigurationMirrorOutcome ApplySdkConfigurationMirror(const SdkConfigurationMirrorPlan& plan,
                                                                       std::uint32_t processId);
[[nodiscard]] SdkConfigurationMirrorOutcome ApplySdkConfigurationMirror(const SdkConfigurationMirrorPlan& plan,
                                                                       std::uint32_t processId,
                                                                       ReloadRequestWriter writeRequest);
[[nodiscard]] SdkConfigurationMirrorOutcome ApplySdkConfigurationMirror(const SdkConfigurationMirrorPlan& plan,
                                                                       std::uint32_t processId,
                                                                       ReloadRequestWriter writeRequest,
                                                                       const DataFilePolicy& policy);

#endif  // _WIN32

}  // namespace Quellon::ZULDesktopSDK
