// The order in which a privileged process makes the machine-wide data folder,
// over a fake file system whose owners and permissions Windows would keep:
// another account may act before any step.
#include "storage/machine_data_folder.h"

#include "object_security_fake.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Quellon::ZULDesktopSDK;
using namespace SecurityFake;

using MakerCall = std::pair<std::wstring, bool>;  // the folder, and whether with its own security

// What a folder made under ProgramData as usual inherits there: Users may add
// files and folders to it (and write its attributes).
constexpr std::uint32_t kInheritedUsersRights = 0x00000116;

// The machine with the data folder and slp.json missing, and a maker that
// makes what it is asked for as this process: its own (SYSTEM's), with the
// data folder's DACL or with what ProgramData passes down. Before the call
// that the case names, another account acts on the machine.
class FakeMaking {
public:
    FakeMaking() : reader_(DefaultMachine()) {
        reader_.Set(kData, ObjectSecurity()).Set(kSlp, ObjectSecurity());
    }

    FakeReader& Machine() { return reader_; }
    const std::vector<MakerCall>& Calls() const { return calls_; }
    DataFilePolicy Policy(bool privileged) const { return DataFilePolicy{kProgramData, kData, privileged, reader_.Reader()}; }

    void Before(MakerCall call, std::function<void(FakeReader&)> act) {
        before_ = std::move(call);
        act_ = std::move(act);
    }
    void FailWith(std::uint32_t error) { error_ = error; }

    FolderMaker Maker() {
        return [this](const std::wstring& folder, bool ownSecurity) -> std::uint32_t {
            calls_.emplace_back(folder, ownSecurity);
            if (act_ && before_ == MakerCall(folder, ownSecurity)) {
                act_(reader_);
            }
            if (reader_.Reader()(folder).exists) {
                return ownSecurity ? kFolderNameTaken : 0;
            }
            if (error_ != 0) {
                return error_;
            }
            reader_.Set(folder, ownSecurity ? Owned(kSystem) : Owned(kSystem, {{kUsers, kInheritedUsersRights}}));
            return 0;
        };
    }

private:
    FakeReader reader_;
    std::vector<MakerCall> calls_;
    MakerCall before_;
    std::function<void(FakeReader&)> act_;
    std::uint32_t error_ = 0;
};

TEST(MakeMachineDataFolder, MakesTheFolderWithItsOwnDaclOnlyWhereNoOtherAccountCanHaveItsPlace) {
    ObjectSecurity link = Owned(kAdministrators);
    link.isLink = true;
    const MakerCall parents{kVendor, false};
    const MakerCall own{kData, true};
    struct MakingCase {
        const char* name;
        std::function<void(FakeMaking&)> arrange;
        std::vector<MakerCall> calls;
        std::wstring refusedPath;  // "" when made and usable
        const char* reason;        // the start of the reason
    };
    const MakingCase cases[] = {
        {"below an installer's Quellon", [](FakeMaking&) {}, {parents, own}, L"", ""},
        {"Quellon missing: made as usual first", [](FakeMaking& m) { m.Machine().Set(kVendor, ObjectSecurity()); },
         {parents, own}, L"", ""},
        {"another account makes Quellon while the folders above are made",
         [&](FakeMaking& m) {
             m.Machine().Set(kVendor, ObjectSecurity());
             m.Before(parents, [](FakeReader& r) { r.Set(kVendor, Owned(kSomeUser, {{kSomeUser, kFullControl}})); });
         },
         {parents}, kVendor, "is owned by S-1-5-21-1-2-3-1001"},
        {"a link takes Quellon's place while the folders above are made",
         [&](FakeMaking& m) {
             m.Machine().Set(kVendor, ObjectSecurity());
             m.Before(parents, [&](FakeReader& r) { r.Set(kVendor, link); });
         },
         {parents}, kVendor, "is a link or a junction"},
        {"another account makes the data folder first",
         [&](FakeMaking& m) {
             m.Before(own, [](FakeReader& r) { r.Set(kData, Owned(kSomeUser, {{kSomeUser, kFullControl}})); });
         },
         {parents, own}, kData, "is owned by S-1-5-21-1-2-3-1001"},
        {"an administrator makes it first, for SYSTEM and Administrators alone",
         [&](FakeMaking& m) { m.Before(own, [](FakeReader& r) { r.Set(kData, Owned(kAdministrators)); }); },
         {parents, own}, L"", ""},
        {"the data folder cannot be made", [](FakeMaking& m) { m.FailWith(5); }, {parents, own}, kData,
         "could not be made (error 5)"},
        {"Quellon cannot be made",
         [](FakeMaking& m) {
             m.Machine().Set(kVendor, ObjectSecurity());
             m.FailWith(5);
         },
         {parents}, kVendor, "does not exist"},
        {"Quellon owned by a user from the start: nothing is made",
         [](FakeMaking& m) { m.Machine().Set(kVendor, Owned(kSomeUser)); }, {}, kVendor, "is owned by"},
        {"the data folder there already: nothing is made",
         [](FakeMaking& m) { m.Machine().Set(kData, Owned(kAdministrators)); }, {}, L"", ""},
    };
    for (const MakingCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeMaking making;
        c.arrange(making);
        const DataFileUse use = MakeMachineDataFolder(making.Policy(true), kData, making.Maker());
        EXPECT_EQ(making.Calls(), c.calls);
        EXPECT_TRUE(use.checked);
        EXPECT_FALSE(use.toMake);
        EXPECT_EQ(use.usable, c.refusedPath.empty()) << use.reason;
        EXPECT_EQ(use.refusedPath, c.refusedPath);
        EXPECT_EQ(use.reason.rfind(c.reason, 0), 0u) << use.reason;
    }
}

TEST(MakeMachineDataFolder, AnUnprivilegedProcessMakesNothingHere) {
    FakeMaking making;
    making.Machine().Set(kVendor, Owned(kSomeUser));
    const DataFileUse use = MakeMachineDataFolder(making.Policy(false), kData, making.Maker());
    EXPECT_TRUE(making.Calls().empty()) << "it makes its data folder as every folder is made";
    EXPECT_TRUE(use.usable);
    EXPECT_FALSE(use.checked);
    EXPECT_FALSE(use.toMake);

    FakeMaking noMaker;
    const DataFileUse refused = MakeMachineDataFolder(noMaker.Policy(true), kData, FolderMaker());
    EXPECT_FALSE(refused.usable);
    EXPECT_EQ(refused.reason, "cannot be made");
}

}  // namespace
