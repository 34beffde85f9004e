#include "base/windows_first.h"

#include "storage/sdk_configuration_mirror.h"

#include "storage/internal/pending_mark.h"
#include "storage_test_support.h"
#include "support/file_race.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Quellon::ZULDesktopSDK;
using StorageTestSupport::ScratchFolder;
using TestSupport::Exists;
using TestSupport::MakeFolder;
using TestSupport::ReadFileText;
using TestSupport::WriteFileText;

constexpr char kBom[] = "\xEF\xBB\xBF";
constexpr char kFolderEntry[] = "<folder>";
// "A=1\r\n" and "A=2\r\n" in UTF-16LE without a mark: as texts that end at
// their first NUL both read "A".
const std::string kUtf16New("A\0=\0" "1\0\r\0\n\0", 10);
const std::string kUtf16Old("A\0=\0" "2\0\r\0\n\0", 10);
const std::string kAfterNulNew("A=1\0B=1\n", 8);
const std::string kAfterNulOld("A=1\0B=2\n", 8);

// Everything under a folder by relative path: file contents, folders as kFolderEntry.
std::map<std::wstring, std::string> Snapshot(const std::wstring& root) {
    std::map<std::wstring, std::string> entries;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        const std::wstring relative = std::filesystem::relative(it->path(), root).wstring();
        entries[relative] = it->is_directory() ? std::string(kFolderEntry) : ReadFileText(it->path().wstring());
    }
    return entries;
}

struct FileState;

// The scratch layout: a shipped folder, the SDK data folder (missing until a
// case or the mirror makes it) and a roaming folder for the message folder.
class SdkConfigurationMirror : public ::testing::Test {
protected:
    SdkConfigurationMirror() {
        MakeFolder(shippedFolder_);
        MakeFolder(roaming_);
    }

    std::wstring Source() const { return shippedFolder_ + L"\\zuldesktopsdk.env"; }
    std::wstring Target() const { return dataFolder_ + L"\\zuldesktopsdk.env"; }
    std::wstring ReloadFile() const { return roaming_ + L"\\Quellon\\ZULSDK\\JSON\\InternalMessage.json.user"; }
    SdkConfigurationMirrorPlan Plan() const { return PlanSdkConfigurationMirror(Source(), dataFolder_, roaming_); }

    // Starts a case afresh: the scratch layout with nothing in it but the
    // shipped file and the mirror as given.
    void Reset(const FileState& source, const FileState& mirror) const;

    ScratchFolder scratch_;
    const std::wstring shippedFolder_ = scratch_ / L"product";
    const std::wstring dataFolder_ = scratch_ / L"data\\Quellon\\ZULSDK";
    const std::wstring roaming_ = scratch_ / L"roaming";
};

// A file's state in a case: missing, a folder (with a file inside), or a file's content.
struct FileState {
    enum Kind { Missing, Folder, File } kind;
    std::string content;
};
const FileState kMissing{FileState::Missing, ""};
const FileState kFolder{FileState::Folder, ""};
FileState FileWith(const std::string& content) { return FileState{FileState::File, content}; }

void Make(const std::wstring& path, const FileState& state) {
    switch (state.kind) {
        case FileState::Missing:
            break;
        case FileState::Folder:
            ASSERT_TRUE(std::filesystem::create_directories(path));
            WriteFileText(path + L"\\inside.txt", "in the way");
            break;
        case FileState::File:
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            WriteFileText(path, state.content);
            break;
    }
}

void SdkConfigurationMirror::Reset(const FileState& source, const FileState& mirror) const {
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(scratch_.Path()), ignored);
    MakeFolder(scratch_.Path());
    MakeFolder(shippedFolder_);
    MakeFolder(roaming_);
    Make(Source(), source);
    Make(Target(), mirror);
}

// What is at path now, in the terms of Expected.
std::string Describe(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return "<missing>";
    }
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? kFolderEntry : ReadFileText(path);
}

std::string Expected(const FileState& state) {
    switch (state.kind) {
        case FileState::Missing: return "<missing>";
        case FileState::Folder: return kFolderEntry;
        case FileState::File: return state.content;
    }
    return "";
}

struct MirrorCase {
    const char* name;
    FileState source;
    FileState mirror;
    MirrorAction action;
    bool equal;
    FileState mirrorAfter;
    bool mirrorChanged;
    bool reloadRequest;  // written by the apply
};

TEST_F(SdkConfigurationMirror, PlansReadOnlyThenCopiesOrDeletesAndAsksForAReloadAfterEveryChange) {
    const MirrorCase cases[] = {
        {"first mirror", FileWith("A=1\n"), kMissing, MirrorAction::Copy, false, FileWith("A=1\n"), true, true},
        {"equal files", FileWith("A=1\n"), FileWith("A=1\n"), MirrorAction::Nothing, true, FileWith("A=1\n"), false,
         false},
        // The SDK's format is its own: a byte-order mark is a byte like any other.
        {"a byte-order mark in the shipped file alone", FileWith(std::string(kBom) + "A=1\n"), FileWith("A=1\n"),
         MirrorAction::Copy, false, FileWith(std::string(kBom) + "A=1\n"), true, true},
        {"a byte-order mark in the mirror alone", FileWith("A=1\n"), FileWith(std::string(kBom) + "A=1\n"),
         MirrorAction::Copy, false, FileWith("A=1\n"), true, true},
        {"UTF-16LE without a byte-order mark", FileWith(kUtf16New), FileWith(kUtf16Old), MirrorAction::Copy, false,
         FileWith(kUtf16New), true, true},
        {"UTF-16LE without a byte-order mark, equal", FileWith(kUtf16New), FileWith(kUtf16New), MirrorAction::Nothing,
         true, FileWith(kUtf16New), false, false},
        {"files that differ only after a NUL", FileWith(kAfterNulNew), FileWith(kAfterNulOld), MirrorAction::Copy,
         false, FileWith(kAfterNulNew), true, true},
        {"a mirror longer than the shipped file by bytes after a NUL", FileWith("A=1\n"),
         FileWith(std::string("A=1\n\0", 5) + std::string(64 * 1024, 'x')), MirrorAction::Copy, false,
         FileWith("A=1\n"), true, true},
        {"an older mirror", FileWith("A=2\n"), FileWith("A=1\nB=1\n"), MirrorAction::Copy, false, FileWith("A=2\n"),
         true, true},
        {"the shipped file removed", kMissing, FileWith("A=1\n"), MirrorAction::Delete, false, kMissing, true, true},
        {"nothing shipped, nothing mirrored", kMissing, kMissing, MirrorAction::Nothing, false, kMissing, false, false},
        {"the copy fails (a folder in the mirror's place)", FileWith("A=1\n"), kFolder, MirrorAction::Copy, false,
         kFolder, false, true},
        {"the delete fails (a folder with content in the mirror's place)", kMissing, kFolder, MirrorAction::Delete,
         false, kFolder, false, true},
    };
    for (const MirrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        Reset(c.source, c.mirror);
        const auto before = Snapshot(scratch_.Path());

        const SdkConfigurationMirrorPlan plan = Plan();
        EXPECT_EQ(Snapshot(scratch_.Path()), before) << "planning changes nothing";
        EXPECT_EQ(plan.action, c.action);
        EXPECT_EQ(plan.equal, c.equal);
        EXPECT_EQ(plan.sourceExists, c.source.kind != FileState::Missing);
        EXPECT_EQ(plan.targetExists, c.mirror.kind != FileState::Missing);
        EXPECT_EQ(plan.source, Source());
        EXPECT_EQ(plan.target, Target());
        EXPECT_EQ(plan.dataFolder, dataFolder_);
        EXPECT_EQ(plan.reloadRequest, ReloadFile());

        const SdkConfigurationMirrorOutcome outcome = ApplySdkConfigurationMirror(plan, 4711);
        EXPECT_EQ(outcome.mirrorChanged, c.mirrorChanged);
        EXPECT_EQ(outcome.reloadRequestWritten, c.reloadRequest);
        EXPECT_EQ(Describe(Target()), Expected(c.mirrorAfter));
        EXPECT_EQ(Describe(Source()), Expected(c.source)) << "the shipped file is never changed";
        EXPECT_FALSE(Exists(Target() + L".saving")) << "no temporary stays beside the mirror";
        EXPECT_FALSE(Exists(Target() + L".pending")) << "no pending mark stays after the request";
        if (c.reloadRequest) {
            EXPECT_EQ(ReadFileText(ReloadFile()), ReloadRequestText(4711));
            EXPECT_FALSE(Exists(ReloadFile() + L".saving"));
        } else {
            EXPECT_EQ(Snapshot(scratch_.Path()), before) << "nothing to do writes nothing";
        }
        EXPECT_EQ(Plan().action, c.mirrorChanged ? MirrorAction::Nothing : c.action) << "the next start";
    }
}

TEST_F(SdkConfigurationMirror, TheReloadRequestReplacesAnEarlierOneByteForByte) {
    WriteFileText(Source(), "A=1\n");
    std::filesystem::create_directories(ReloadFile().substr(0, ReloadFile().rfind(L'\\')));
    WriteFileText(ReloadFile(), std::string(200, 'x'));  // longer than the request: nothing of it may stay

    const SdkConfigurationMirrorOutcome outcome = ApplySdkConfigurationMirror(Plan(), 4711);

    EXPECT_TRUE(outcome.reloadRequestWritten);
    EXPECT_EQ(ReadFileText(ReloadFile()),
              "{\n    \"_command\": \"InternalMessage\",\n    \"_msg\": \"ReloadConfig\",\n    \"_pid\": 4711,\n"
              "    \"reset\": true\n}");
}

TEST_F(SdkConfigurationMirror, AReloadRequestThatCannotBeWrittenLeavesTheCopyDone) {
    WriteFileText(Source(), "A=1\n");
    std::filesystem::create_directories(roaming_ + L"\\Quellon\\ZULSDK");
    WriteFileText(roaming_ + L"\\Quellon\\ZULSDK\\JSON", "a file where the message folder belongs");

    const SdkConfigurationMirrorOutcome outcome = ApplySdkConfigurationMirror(Plan(), 4711);

    EXPECT_TRUE(outcome.mirrorChanged);
    EXPECT_FALSE(outcome.reloadRequestWritten);
    EXPECT_EQ(ReadFileText(Target()), "A=1\n");
    EXPECT_EQ(Plan().action, MirrorAction::Request) << "the next start asks again";
}

TEST_F(SdkConfigurationMirror, WithoutARoamingFolderTheCopyIsDoneAndNoRequestIsWrittenBelowTheCurrentFolder) {
    WriteFileText(Source(), "A=1\n");
    const std::wstring current = scratch_ / L"current";
    MakeFolder(current);
    wchar_t saved[1024] = {};
    ASSERT_GT(GetCurrentDirectoryW(1024, saved), 0u);
    ASSERT_TRUE(SetCurrentDirectoryW(current.c_str()));

    const SdkConfigurationMirrorPlan plan = PlanSdkConfigurationMirror(Source(), dataFolder_, L"");
    const SdkConfigurationMirrorOutcome outcome = ApplySdkConfigurationMirror(plan, 4711);

    SetCurrentDirectoryW(saved);
    EXPECT_EQ(plan.reloadRequest, L"");
    EXPECT_TRUE(outcome.mirrorChanged);
    EXPECT_FALSE(outcome.reloadRequestWritten);
    EXPECT_EQ(Snapshot(current), (std::map<std::wstring, std::string>{})) << "nothing relative to the current folder";
}

// Two hosts that ship different files start at once: whatever either of them
// is doing, the SDK reads a whole mirror and a whole reload request.
TEST_F(SdkConfigurationMirror, TwoStartsAtOnceLeaveEveryReaderAWholeMirrorAndAWholeReloadRequest) {
    const std::wstring otherProduct = scratch_ / L"other product";
    MakeFolder(otherProduct);
    const std::string old = TestSupport::RaceContent("old", 64 * 1024);
    const std::string first = TestSupport::RaceContent("first", 512 * 1024);
    const std::string second = TestSupport::RaceContent("second", 512 * 1024);
    WriteFileText(Source(), first);
    WriteFileText(otherProduct + L"\\zuldesktopsdk.env", second);
    Make(Target(), FileWith(old));
    std::filesystem::create_directories(ReloadFile().substr(0, ReloadFile().rfind(L'\\')));
    WriteFileText(ReloadFile(), ReloadRequestText(1));
    const SdkConfigurationMirrorPlan firstPlan = Plan();
    const SdkConfigurationMirrorPlan secondPlan =
        PlanSdkConfigurationMirror(otherProduct + L"\\zuldesktopsdk.env", dataFolder_, roaming_);
    ASSERT_EQ(firstPlan.action, MirrorAction::Copy);
    ASSERT_EQ(secondPlan.action, MirrorAction::Copy);

    struct {
        const char* what;
        std::wstring file;
        std::vector<std::string> whole;
        bool SdkConfigurationMirrorOutcome::*success;
    } const races[] = {
        {"the mirror", Target(), {old, first, second}, &SdkConfigurationMirrorOutcome::mirrorChanged},
        {"the reload request", ReloadFile(), {ReloadRequestText(1), ReloadRequestText(1111), ReloadRequestText(2222)},
         &SdkConfigurationMirrorOutcome::reloadRequestWritten},
    };
    for (const auto& race : races) {
        SCOPED_TRACE(race.what);
        const auto start = [&race](const SdkConfigurationMirrorPlan& plan, std::uint32_t processId) {
            return [&race, &plan, processId] { return ApplySdkConfigurationMirror(plan, processId).*race.success; };
        };
        const TestSupport::FileRaceOutcome outcome =
            TestSupport::RaceOnFile(race.file, {start(firstPlan, 1111), start(secondPlan, 2222)}, 200, race.whole);

        EXPECT_EQ(outcome.torn, 0) << "of " << outcome.reads << " reads; the first torn: "
                                   << (outcome.seen.empty() ? "" : outcome.seen.front());
        EXPECT_GT(outcome.writes[0], 0);
        EXPECT_GT(outcome.writes[1], 0);
        EXPECT_FALSE(Exists(race.file + L".saving"));
    }
}

// Request writers that stand for a crash right after the mirror changed:
// nothing written, or half of the request in its temporary.
bool WriteNothing(const std::wstring&, const std::string&) { return false; }
bool WriteHalfIntoTheTemporary(const std::wstring& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    WriteFileText(path + L".saving", text.substr(0, text.size() / 2));
    return false;
}

struct CutOffCase {
    const char* what;
    FileState source;
    FileState mirror;
    ReloadRequestWriter writer;
    FileState mirrorAfter;
};

TEST_F(SdkConfigurationMirror, AReloadRequestCutOffAfterTheMirrorChangedIsMadeByTheNextStart) {
    const CutOffCase cases[] = {
        {"a copy, then nothing of the request", FileWith("A=2\n"), FileWith("A=1\n"), &WriteNothing,
         FileWith("A=2\n")},
        {"a copy, then half of the request in its temporary", FileWith("A=2\n"), FileWith("A=1\n"),
         &WriteHalfIntoTheTemporary, FileWith("A=2\n")},
        {"a first copy, then nothing of the request", FileWith("A=2\n"), kMissing, &WriteNothing, FileWith("A=2\n")},
        {"a delete, then nothing of the request", kMissing, FileWith("A=1\n"), &WriteNothing, kMissing},
    };
    for (const CutOffCase& c : cases) {
        SCOPED_TRACE(c.what);
        Reset(c.source, c.mirror);

        const SdkConfigurationMirrorOutcome cutOff = ApplySdkConfigurationMirror(Plan(), 1111, c.writer);
        ASSERT_TRUE(cutOff.mirrorChanged);
        ASSERT_FALSE(cutOff.reloadRequestWritten);
        ASSERT_EQ(Describe(Target()), Expected(c.mirrorAfter));
        ASSERT_FALSE(Exists(ReloadFile()));

        const SdkConfigurationMirrorPlan next = Plan();
        EXPECT_TRUE(next.reloadOwed);
        EXPECT_EQ(next.action, MirrorAction::Request) << "the mirror needs nothing more, the SDK still a request";
        const SdkConfigurationMirrorOutcome outcome = ApplySdkConfigurationMirror(next, 2222);
        EXPECT_FALSE(outcome.mirrorChanged);
        EXPECT_TRUE(outcome.reloadRequestWritten);
        EXPECT_EQ(ReadFileText(ReloadFile()), ReloadRequestText(2222));
        EXPECT_FALSE(Exists(ReloadFile() + L".saving")) << "the half-written temporary went";
        EXPECT_FALSE(Exists(Target() + L".pending"));
        EXPECT_EQ(Describe(Target()), Expected(c.mirrorAfter));
        EXPECT_EQ(Plan().action, MirrorAction::Nothing) << "the start after that";
    }
}

// What a kill at one moment of a start leaves on disk, beside the pending mark
// that every such moment leaves.
struct LeftStateCase {
    const char* moment;
    FileState source;
    FileState mirror;
    bool partialMirrorTemporary;   // 8 MiB of a copy in the mirror's ".saving"
    bool partialRequestTemporary;  // half of a request in the request's ".saving"
    bool requestInPlace;
    MirrorAction nextStart;
};

TEST_F(SdkConfigurationMirror, AfterAKillAtAnyMomentTheNextStartFinishesTheWorkAndLeavesNothingBehind) {
    const FileState older = FileWith("A=1\n");
    const FileState shipped = FileWith(TestSupport::RaceContent("shipped", 8 * 1024 * 1024 + 100));
    const LeftStateCase cases[] = {
        {"the mark taken, the mirror not yet changed", shipped, older, false, false, false, MirrorAction::Copy},
        {"the copy cut short", shipped, older, true, false, false, MirrorAction::Copy},
        {"the copy cut short, and another start has mirrored the same file since", shipped, shipped, true, false,
         false, MirrorAction::Request},
        {"the mirror replaced, no request yet", shipped, shipped, false, false, false, MirrorAction::Request},
        {"the request cut short", shipped, shipped, false, true, false, MirrorAction::Request},
        {"the request in place, the mark not yet gone", shipped, shipped, false, false, true, MirrorAction::Request},
        {"the mirror deleted, no request yet", kMissing, kMissing, false, false, false, MirrorAction::Request},
    };
    for (const LeftStateCase& c : cases) {
        SCOPED_TRACE(c.moment);
        Reset(c.source, c.mirror);
        std::filesystem::create_directories(std::filesystem::path(dataFolder_));
        WriteFileText(Target() + L".pending", "");
        if (c.partialMirrorTemporary) {
            WriteFileText(Target() + L".saving", c.source.content.substr(0, 8 * 1024 * 1024));
        }
        std::filesystem::create_directories(std::filesystem::path(ReloadFile()).parent_path());
        if (c.partialRequestTemporary) {
            WriteFileText(ReloadFile() + L".saving", ReloadRequestText(1111).substr(0, 20));
        }
        if (c.requestInPlace) {
            WriteFileText(ReloadFile(), ReloadRequestText(1111));
        }

        const SdkConfigurationMirrorPlan plan = Plan();
        EXPECT_TRUE(plan.reloadOwed);
        EXPECT_EQ(plan.action, c.nextStart);
        const SdkConfigurationMirrorOutcome outcome = ApplySdkConfigurationMirror(plan, 4711);

        EXPECT_TRUE(outcome.reloadRequestWritten);
        EXPECT_EQ(Describe(Target()), Expected(c.source)) << "the mirror is the shipped file";
        EXPECT_EQ(ReadFileText(ReloadFile()), ReloadRequestText(4711));
        EXPECT_FALSE(Exists(Target() + L".saving"));
        EXPECT_FALSE(Exists(ReloadFile() + L".saving"));
        EXPECT_FALSE(Exists(Target() + L".pending"));
        EXPECT_EQ(Plan().action, MirrorAction::Nothing) << "the start after that";
    }
}

TEST_F(SdkConfigurationMirror, AStartWaitsWhileAnotherHoldsTheMarkThenDoesItsWork) {
    WriteFileText(Source(), "A=2\n");
    Make(Target(), FileWith("A=1\n"));
    const SdkConfigurationMirrorPlan plan = Plan();
    PendingMark other = PendingMark::Take(plan.pendingMark, 0);
    ASSERT_TRUE(other.Held());

    SdkConfigurationMirrorOutcome outcome;
    std::thread start([&] { outcome = ApplySdkConfigurationMirror(plan, 4711); });
    Sleep(300);
    EXPECT_EQ(ReadFileText(Target()), "A=1\n") << "nothing changes while the other start holds the mark";
    EXPECT_FALSE(Exists(ReloadFile()));
    other = PendingMark();  // let go uncleared, as a start that was killed
    start.join();

    EXPECT_TRUE(outcome.mirrorChanged);
    EXPECT_TRUE(outcome.reloadRequestWritten);
    EXPECT_EQ(ReadFileText(Target()), "A=2\n");
    EXPECT_FALSE(Exists(plan.pendingMark));
}

TEST_F(SdkConfigurationMirror, AStartDoesItsWorkWithoutTheMarkWhenAnotherHoldsItTooLong) {
    WriteFileText(Source(), "A=2\n");
    const SdkConfigurationMirrorPlan plan = Plan();
    std::filesystem::create_directories(std::filesystem::path(dataFolder_));
    PendingMark hung = PendingMark::Take(plan.pendingMark, 0);
    ASSERT_TRUE(hung.Held());

    const SdkConfigurationMirrorOutcome outcome = ApplySdkConfigurationMirror(plan, 4711);

    EXPECT_TRUE(outcome.mirrorChanged);
    EXPECT_TRUE(outcome.reloadRequestWritten);
    EXPECT_EQ(ReadFileText(Target()), "A=2\n");
    hung = PendingMark();
    EXPECT_EQ(Plan().action, MirrorAction::Request) << "the hung start's mark asks for one more request";
}

TEST_F(SdkConfigurationMirror, AnOwedRequestThatAnotherStartMadeMeanwhileIsNotMadeAgain) {
    WriteFileText(Source(), "A=1\n");
    Make(Target(), FileWith("A=1\n"));
    WriteFileText(Target() + L".pending", "");
    const SdkConfigurationMirrorPlan plan = Plan();
    ASSERT_EQ(plan.action, MirrorAction::Request);
    {
        PendingMark other = PendingMark::Take(plan.pendingMark, 0);  // the other start, which wrote its request
        ASSERT_TRUE(other.Held());
        ASSERT_TRUE(other.Clear());
    }

    const SdkConfigurationMirrorOutcome outcome = ApplySdkConfigurationMirror(plan, 4711);

    EXPECT_FALSE(outcome.reloadRequestWritten);
    EXPECT_FALSE(Exists(ReloadFile()));
    EXPECT_FALSE(Exists(plan.pendingMark));
}

// Where a link is planted, in a layout of its own: under Wine a Linux link
// cannot be removed from the Windows side.
enum class PlantedAt { MirrorTemporary, RequestTemporary, PendingMark };

struct PlantedLinkCase {
    const char* what;
    PlantedAt at;
    bool hard;
};

TEST_F(SdkConfigurationMirror, ALinkPlantedBesideTheMirrorOrTheRequestNeverChangesItsTarget) {
    const PlantedLinkCase cases[] = {
        {"a hard link at the mirror's temporary", PlantedAt::MirrorTemporary, true},
        {"a hard link at the request's temporary", PlantedAt::RequestTemporary, true},
        {"a hard link at the pending mark", PlantedAt::PendingMark, true},
        {"a symbolic link at the mirror's temporary", PlantedAt::MirrorTemporary, false},
        {"a symbolic link at the request's temporary", PlantedAt::RequestTemporary, false},
        {"a symbolic link at the pending mark", PlantedAt::PendingMark, false},
    };
    bool wineLeftALink = false;
    int index = 0;
    for (const PlantedLinkCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::wstring base = scratch_ / (L"case" + std::to_wstring(index++));
        const std::wstring source = base + L"\\product\\zuldesktopsdk.env";
        const std::wstring data = base + L"\\data";
        const std::wstring roaming = base + L"\\roaming";
        std::filesystem::create_directories(std::filesystem::path(base + L"\\product"));
        std::filesystem::create_directories(std::filesystem::path(data));
        std::filesystem::create_directories(std::filesystem::path(roaming + L"\\Quellon\\ZULSDK\\JSON"));
        WriteFileText(source, "A=2\n");
        WriteFileText(data + L"\\zuldesktopsdk.env", "A=1\n");
        const std::wstring victim = base + L"\\victim.txt";
        WriteFileText(victim, "victim!");
        const SdkConfigurationMirrorPlan plan = PlanSdkConfigurationMirror(source, data, roaming);
        const std::wstring at = c.at == PlantedAt::MirrorTemporary    ? plan.target + L".saving"
                                : c.at == PlantedAt::RequestTemporary ? plan.reloadRequest + L".saving"
                                                                      : plan.pendingMark;
        if (c.hard ? !StorageTestSupport::MakeHardLink(victim, at) : !StorageTestSupport::MakeLinuxFileLink(victim, at)) {
            GTEST_SKIP() << "no file link can be made here (links are made with Z:\\bin\\ln under Wine)";
        }

        const SdkConfigurationMirrorOutcome outcome =
            ApplySdkConfigurationMirror(PlanSdkConfigurationMirror(source, data, roaming), 4711);

        EXPECT_EQ(ReadFileText(victim), "victim!");
        if (!c.hard && TestSupport::RunningUnderWine()) {
            wineLeftALink = true;  // the file behind the link cannot be made: checked on Windows only
            continue;
        }
        EXPECT_TRUE(outcome.mirrorChanged);
        EXPECT_TRUE(outcome.reloadRequestWritten);
        EXPECT_EQ(ReadFileText(plan.target), "A=2\n");
        EXPECT_EQ(ReadFileText(plan.reloadRequest), ReloadRequestText(4711));
        EXPECT_FALSE(Exists(at)) << "the link itself is gone";
    }
    if (wineLeftALink) {
        GTEST_SKIP() << "Wine shows a Linux file symbolic link as the file it points to and deletes the target "
                        "through every call that deletes the link, so a symbolic link at a temporary's name or "
                        "the mark's stays in the way here: the target is never touched, but that write fails";
    }
}

// A policy whose machine-wide data folder is the fixture's, under base; its
// reader answers Administrators for every existing path but the one owned
// by a user (a file another account made).
DataFilePolicy MachinePolicy(const std::wstring& base, bool privileged, const std::wstring& ownedByAUser = L"") {
    DataFilePolicy policy;
    policy.machineBase = base;
    policy.machineDataFolder = base + L"\\Quellon\\ZULSDK";
    policy.privileged = privileged;
    policy.readSecurity = [ownedByAUser](const std::wstring& path) {
        ObjectSecurity security;
        const DWORD attributes = GetFileAttributesW(path.c_str());
        security.exists = attributes != INVALID_FILE_ATTRIBUTES;
        security.isLink = security.exists && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        security.read = security.exists;
        security.owner = path == ownedByAUser ? L"S-1-5-21-1-2-3-1001" : L"S-1-5-32-544";
        security.grants = {{L"S-1-5-18", 0x001F01FF}};
        return security;
    };
    return policy;
}

TEST_F(SdkConfigurationMirror, APrivilegedProcessLeavesADataFolderAloneThatAnotherAccountMayChange) {
    WriteFileText(Source(), "A=2\n");
    Make(Target(), FileWith("A=1\n"));
    const std::wstring base = scratch_ / L"data";
    struct FolderCase {
        const char* name;
        std::wstring ownedByAUser;
        bool privileged;
        MirrorAction action;
    };
    const FolderCase cases[] = {
        {"the data folder owned by a user", dataFolder_, true, MirrorAction::Nothing},
        {"a folder above owned by a user", base + L"\\Quellon", true, MirrorAction::Nothing},
        {"all of it owned by Administrators", L"", true, MirrorAction::Copy},
        {"unprivileged: owners are not checked", dataFolder_, false, MirrorAction::Copy},
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.name);
        const SdkConfigurationMirrorPlan plan =
            PlanSdkConfigurationMirror(Source(), dataFolder_, roaming_, MachinePolicy(base, c.privileged, c.ownedByAUser));
        EXPECT_TRUE(plan.folderUse.machineWide);
        EXPECT_EQ(plan.folderUse.usable, c.action == MirrorAction::Copy);
        EXPECT_EQ(plan.action, c.action);
        if (!plan.folderUse.usable) {
            EXPECT_EQ(plan.folderUse.refusedPath, c.ownedByAUser);
            const auto before = Snapshot(scratch_.Path());
            const SdkConfigurationMirrorOutcome outcome = ApplySdkConfigurationMirror(plan, 4711);
            EXPECT_FALSE(outcome.mirrorChanged);
            EXPECT_FALSE(outcome.reloadRequestWritten);
            EXPECT_EQ(Snapshot(scratch_.Path()), before) << "nothing is written or deleted";
        }
    }
}

TEST_F(SdkConfigurationMirror, APrivilegedProcessTakesAMirrorAnotherAccountMadeForAbsent) {
    const std::wstring base = scratch_ / L"data";
    Make(Target(), FileWith("A=1\n"));
    const DataFilePolicy policy = MachinePolicy(base, true, Target());
    const SdkConfigurationMirrorPlan unshipped = PlanSdkConfigurationMirror(Source(), dataFolder_, roaming_, policy);
    EXPECT_TRUE(unshipped.folderUse.usable);
    EXPECT_FALSE(unshipped.mirrorUse.usable);
    EXPECT_EQ(unshipped.action, MirrorAction::Nothing) << "no delete of a file that counts as absent";

    WriteFileText(Source(), "A=1\n");
    const SdkConfigurationMirrorPlan shipped = PlanSdkConfigurationMirror(Source(), dataFolder_, roaming_, policy);
    EXPECT_EQ(shipped.action, MirrorAction::Copy) << "equal texts, yet the planted mirror is replaced by the shipped file";
    EXPECT_TRUE(ApplySdkConfigurationMirror(shipped, 4711).mirrorChanged);
    EXPECT_EQ(ReadFileText(Target()), "A=1\n");
}

TEST_F(SdkConfigurationMirror, AMachineWideDataFolderThatIsALinkIsLeftAloneByEveryProcess) {
    const std::wstring base = scratch_ / L"machine";
    const std::wstring linkedData = base + L"\\Quellon\\ZULSDK";
    const std::wstring elsewhere = scratch_ / L"elsewhere";
    TestSupport::MakeFolders(base + L"\\Quellon");
    MakeFolder(elsewhere);
    WriteFileText(elsewhere + L"\\zuldesktopsdk.env", "someone else's\n");
    if (!StorageTestSupport::MakeLinuxFolderLink(elsewhere, linkedData)) {
        GTEST_SKIP() << "no folder link can be made here (links are made with Z:\\bin\\ln under Wine)";
    }
    DataFilePolicy policy;
    policy.machineBase = base;
    policy.machineDataFolder = linkedData;
    policy.readSecurity = &ReadObjectSecurity;
    for (const bool shipped : {false, true}) {
        SCOPED_TRACE(shipped ? "shipped" : "not shipped");
        if (shipped) {
            WriteFileText(Source(), "A=1\n");
        }
        const SdkConfigurationMirrorPlan plan = PlanSdkConfigurationMirror(Source(), linkedData, roaming_, policy);
        EXPECT_FALSE(plan.folderUse.usable);
        EXPECT_EQ(plan.folderUse.refusedPath, linkedData);
        EXPECT_EQ(plan.action, MirrorAction::Nothing);
        static_cast<void>(ApplySdkConfigurationMirror(plan, 4711));
        EXPECT_EQ(ReadFileText(elsewhere + L"\\zuldesktopsdk.env"), "someone else's\n") << "where the link points";
    }
}

// Whether a folder's DACL names Everyone. Wine keeps of a DACL only what its
// mode bits hold, Everyone's entry among it: a folder made as usual grants
// Everyone reading there, one made with the data folder's own DACL nothing.
bool GrantsEveryone(const std::wstring& folder) {
    for (const AccessGrant& grant : ReadObjectSecurity(folder).grants) {
        if (grant.trustee == L"S-1-1-0") {
            return true;
        }
    }
    return false;
}

TEST_F(SdkConfigurationMirror, APrivilegedProcessMakesAMissingMachineWideDataFolderOfItsOwnAndMirrorsIntoIt) {
    const std::wstring base = scratch_ / L"data";
    for (const bool vendorThere : {true, false}) {
        SCOPED_TRACE(vendorThere ? "Quellon there" : "Quellon missing too");
        Reset(FileWith("A=2\n"), kMissing);
        if (vendorThere) {
            TestSupport::MakeFolders(base + L"\\Quellon");
        } else {
            MakeFolder(base);
        }
        const DataFilePolicy policy = MachinePolicy(base, true);
        const SdkConfigurationMirrorPlan plan = PlanSdkConfigurationMirror(Source(), dataFolder_, roaming_, policy);
        EXPECT_FALSE(Exists(dataFolder_)) << "the plan makes nothing";
        EXPECT_TRUE(plan.folderUse.checked);
        EXPECT_TRUE(plan.folderUse.usable) << plan.folderUse.reason;
        EXPECT_TRUE(plan.folderUse.toMake);
        EXPECT_EQ(plan.action, MirrorAction::Copy);

        const SdkConfigurationMirrorOutcome outcome = ApplySdkConfigurationMirror(plan, 4711, &WriteReloadRequest, policy);
        EXPECT_TRUE(outcome.mirrorChanged);
        EXPECT_TRUE(outcome.reloadRequestWritten);
        EXPECT_EQ(ReadFileText(Target()), "A=2\n");
        EXPECT_EQ(ReadFileText(ReloadFile()), ReloadRequestText(4711));
        EXPECT_FALSE(GrantsEveryone(dataFolder_)) << "made with its own DACL";

        const SdkConfigurationMirrorPlan next = PlanSdkConfigurationMirror(Source(), dataFolder_, roaming_, policy);
        EXPECT_TRUE(next.folderUse.usable);
        EXPECT_FALSE(next.folderUse.toMake);
        EXPECT_EQ(next.action, MirrorAction::Nothing) << "the next start finds them equal";
    }
}

TEST_F(SdkConfigurationMirror, APrivilegedProcessMakesNoDataFolderBelowAFolderAnotherAccountOwns) {
    const std::wstring vendor = scratch_ / L"data\\Quellon";
    for (const bool privileged : {true, false}) {
        SCOPED_TRACE(privileged ? "privileged" : "unprivileged");
        Reset(FileWith("A=2\n"), kMissing);
        TestSupport::MakeFolders(vendor);
        const DataFilePolicy policy = MachinePolicy(scratch_ / L"data", privileged, vendor);
        const SdkConfigurationMirrorPlan plan = PlanSdkConfigurationMirror(Source(), dataFolder_, roaming_, policy);
        EXPECT_FALSE(plan.folderUse.toMake);
        const auto before = Snapshot(scratch_.Path());
        const SdkConfigurationMirrorOutcome outcome = ApplySdkConfigurationMirror(plan, 4711, &WriteReloadRequest, policy);
        if (privileged) {
            EXPECT_FALSE(plan.folderUse.usable);
            EXPECT_EQ(plan.folderUse.refusedPath, vendor);
            EXPECT_EQ(plan.action, MirrorAction::Nothing);
            EXPECT_FALSE(outcome.mirrorChanged);
            EXPECT_FALSE(outcome.reloadRequestWritten);
            EXPECT_EQ(Snapshot(scratch_.Path()), before) << "nothing is made, written or deleted";
        } else {
            EXPECT_TRUE(plan.folderUse.usable) << "as before: made as every folder is";
            EXPECT_FALSE(plan.folderUse.checked);
            EXPECT_TRUE(outcome.mirrorChanged);
            EXPECT_EQ(ReadFileText(Target()), "A=2\n");
            EXPECT_EQ(GrantsEveryone(dataFolder_), GrantsEveryone(vendor)) << "with what its parent passes down";
        }
    }
}

TEST_F(SdkConfigurationMirror, AFolderAnotherAccountMakesBetweenThePlanAndTheCopyIsLeftAlone) {
    const std::wstring base = scratch_ / L"data";
    const std::wstring vendor = base + L"\\Quellon";
    struct RaceCase {
        const char* name;
        bool vendorAtPlan;        // Quellon is there when the plan is made
        std::wstring madeMeanwhile;  // by another account, after the plan
    };
    const RaceCase cases[] = {
        {"the data folder, below an installer's Quellon", true, dataFolder_},
        {"Quellon, missing at the plan", false, vendor},
    };
    for (const RaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        Reset(FileWith("A=2\n"), kMissing);
        TestSupport::MakeFolders(c.vendorAtPlan ? vendor : base);
        const DataFilePolicy policy = MachinePolicy(base, true, c.madeMeanwhile);
        const SdkConfigurationMirrorPlan plan = PlanSdkConfigurationMirror(Source(), dataFolder_, roaming_, policy);
        ASSERT_TRUE(plan.folderUse.toMake) << plan.folderUse.reason;
        MakeFolder(c.madeMeanwhile);
        const auto before = Snapshot(scratch_.Path());
        const SdkConfigurationMirrorOutcome outcome = ApplySdkConfigurationMirror(plan, 4711, &WriteReloadRequest, policy);
        EXPECT_FALSE(outcome.mirrorChanged);
        EXPECT_FALSE(outcome.reloadRequestWritten);
        EXPECT_EQ(Snapshot(scratch_.Path()), before) << "nothing is made, written or deleted";
    }
}

TEST_F(SdkConfigurationMirror, ALinkPutInQuellonsPlaceAfterThePlanReceivesNoDataFolder) {
    const std::wstring base = scratch_ / L"data";
    const std::wstring elsewhere = scratch_ / L"elsewhere";
    WriteFileText(Source(), "A=2\n");
    MakeFolder(base);
    MakeFolder(elsewhere);
    const DataFilePolicy policy = MachinePolicy(base, true);
    const SdkConfigurationMirrorPlan plan = PlanSdkConfigurationMirror(Source(), dataFolder_, roaming_, policy);
    ASSERT_TRUE(plan.folderUse.toMake) << plan.folderUse.reason;
    if (!StorageTestSupport::MakeLinuxFolderLink(elsewhere, base + L"\\Quellon")) {
        GTEST_SKIP() << "no folder link can be made here (links are made with Z:\\bin\\ln under Wine)";
    }
    const SdkConfigurationMirrorOutcome outcome = ApplySdkConfigurationMirror(plan, 4711, &WriteReloadRequest, policy);
    EXPECT_FALSE(outcome.mirrorChanged);
    EXPECT_FALSE(outcome.reloadRequestWritten);
    EXPECT_EQ(Snapshot(elsewhere), (std::map<std::wstring, std::string>{})) << "nothing is made where the link points";
}

TEST(ReloadRequestPath, IsTheMessageFolderUnderTheRoamingFolderGiven) {
    EXPECT_EQ(ReloadRequestPath(L"C:\\users\\u\\AppData\\Roaming"),
              L"C:\\users\\u\\AppData\\Roaming\\Quellon\\ZULSDK\\JSON\\InternalMessage.json.user");
    EXPECT_EQ(ReloadRequestPath(L"D:\\"), L"D:\\Quellon\\ZULSDK\\JSON\\InternalMessage.json.user");
    EXPECT_EQ(ReloadRequestPath(L""), L"") << "no folder could be had";
}

}  // namespace
