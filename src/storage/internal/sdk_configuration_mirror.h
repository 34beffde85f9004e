// The mirror of the SDK's environment file: the shipped "zuldesktopsdk.env" is
// kept equal to the copy in the SDK data folder, and every change drops a
// reload request for the SDK into the per-user message folder. Where the
// shipped file lies is an input here (the library search finds it). What to do
// is decided from the two files alone, read-only, and carried out separately,
// so that a caller can say what the next start would do without doing it. The
// decision over given texts and the reload request's content are portable.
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

// What the mirror needs: nothing, the shipped file copied over the mirror, or
// the mirror deleted. Copy and Delete each come with a reload request.
enum class MirrorAction { Nothing, Copy, Delete };

// The decision from the two files as ReadTextFile gives them (a missing file
// reads as ""): a shipped file whose text equals the mirror's needs nothing,
// any other shipped file is copied; without one, an existing mirror is deleted.
[[nodiscard]] MirrorAction DecideMirrorAction(bool sourceExists, std::string_view sourceText, bool targetExists,
                                              std::string_view targetText);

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
    std::wstring reloadRequest;  // the reload request file, written after a Copy or Delete
    bool sourceExists = false;
    bool targetExists = false;
    bool equal = false;          // both texts are the same (a byte-order mark aside)
    MirrorAction action = MirrorAction::Nothing;
    // Whether the data folder may be used (CheckDataFile): one that may not is
    // left alone, whatever is shipped. And whether an existing mirror may:
    // one that may not counts as absent (copied over, never deleted).
    DataFileUse folderUse;
    DataFileUse mirrorUse;
};

// The message folder's reload request file for the roaming application-data
// folder given: roamingAppData\Quellon\ZULSDK\JSON\InternalMessage.json.user;
// "" for an empty folder (one that could not be had), for which no request is
// written.
[[nodiscard]] std::wstring ReloadRequestPath(const std::wstring& roamingAppData);

// Reads the shipped file (source, a full path) and the mirror in dataFolder,
// and decides, with the data folder and the mirror used as policy lets them
// be. roamingAppData is the per-user folder the reload request goes under,
// whatever the data folder is. Reads only: creates, writes and deletes nothing.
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

// Carries out the plan: Copy copies the shipped file into the data folder
// (created when missing) through a ".saving" file beside the mirror, which
// then replaces an older mirror in one step; Delete deletes the mirror; after
// either, whether or not it succeeded, the reload request for processId
// replaces the reload request file (through a ".saving" file beside it,
// creating missing folders). A reader of either file sees the old one or the
// new one, whole. Nothing does nothing.
[[nodiscard]] SdkConfigurationMirrorOutcome ApplySdkConfigurationMirror(const SdkConfigurationMirrorPlan& plan,
                                                                       std::uint32_t processId);

#endif  // _WIN32

}  // namespace Quellon::ZULDesktopSDK
