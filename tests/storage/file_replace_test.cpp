#include "storage/internal/file_replace.h"

#include <gtest/gtest.h>

#include "storage/access_rights.h"
#include "storage/file_handle.h"
#include "storage_test_support.h"

namespace {

using namespace Quellon::ZULDesktopSDK;
using StorageTestSupport::ScratchFolder;
using TestSupport::Exists;
using TestSupport::MakeFolder;
using TestSupport::ReadFileText;
using TestSupport::WriteFileText;

class FileReplace : public ::testing::Test {
protected:
    ScratchFolder scratch;
    const std::wstring src = scratch / L"src.txt";
    const std::wstring dst = scratch / L"dst.txt";
};

TEST_F(FileReplace, PutsTheSourceInThePlaceOfAnExistingOrMissingFile) {
    WriteFileText(src, "new");
    WriteFileText(dst, "old");
    ASSERT_TRUE(ReplaceFileInOneStep(src, dst));
    EXPECT_EQ(ReadFileText(dst), "new");
    EXPECT_FALSE(Exists(src));

    WriteFileText(src, "first");
    ASSERT_TRUE(ReplaceFileInOneStep(src, scratch / L"fresh.txt"));
    EXPECT_EQ(ReadFileText(scratch / L"fresh.txt"), "first");
}

TEST_F(FileReplace, ReadOnlyDestinationIsReplacedToo) {
    WriteFileText(src, "new");
    WriteFileText(dst, "old");
    SetFileAttributesW(dst.c_str(), FILE_ATTRIBUTE_READONLY);
    ASSERT_TRUE(ReplaceFileInOneStep(src, dst));
    EXPECT_EQ(ReadFileText(dst), "new");
}

TEST_F(FileReplace, FailureKeepsTheOldDestination) {
    WriteFileText(src, "new");
    WriteFileText(dst, "old");
    {
        // Without delete sharing the source cannot be renamed away.
        StorageTestSupport::UniqueFile locked(
            CreateFileW(src.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(locked);
        EXPECT_FALSE(ReplaceFileInOneStep(src, dst));
    }
    EXPECT_EQ(ReadFileText(dst), "old");
    EXPECT_FALSE(ReplaceFileInOneStep(scratch / L"missing.txt", dst));
    EXPECT_EQ(ReadFileText(dst), "old");
    EXPECT_EQ(ReadFileText(src), "new");
}

TEST_F(FileReplace, ReplacedFileGetsTheDefaultAccess) {
    WriteFileText(src, "new");
    ASSERT_EQ(SetDefaultAccessRights(FILE_ATTRIBUTE_HIDDEN), static_cast<std::uint32_t>(FILE_ATTRIBUTE_HIDDEN));
    const bool replaced = ReplaceFileInOneStep(src, dst);
    SetDefaultAccessRights(kNoAccessChange);
    ASSERT_TRUE(replaced);
    EXPECT_NE(GetFileAttributesW(dst.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
}

TEST(TempFilePath, IsTheTargetWithTheSuffixOrSaving) {
    EXPECT_EQ(TempFilePath(L"D:\\a\\b.json", L""), L"D:\\a\\b.json.saving");
    EXPECT_EQ(TempFilePath(L"D:\\a\\b.json", L".tmp"), L"D:\\a\\b.json.tmp");
    EXPECT_EQ(TempFilePath(L"D:\\a\\b.json", kDefaultTempSuffix), L"D:\\a\\b.json.saving");
}

class TempFile : public ::testing::Test {
protected:
    // Writes text into the temporary's open handle.
    static void Write(const UniqueFile& file, const std::string& text) {
        DWORD written = 0;
        ASSERT_TRUE(WriteFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr));
        ASSERT_EQ(written, text.size());
    }

    ScratchFolder scratch;
    const std::wstring target = scratch / L"a.json";
    const std::wstring temp = scratch / L"a.json.saving";
};

TEST_F(TempFile, IsItsWritersOwnUntilCommittedAndThenReplacesTheTarget) {
    WriteFileText(target, "old");
    UniqueFile file = CreateTempFile(temp);
    ASSERT_TRUE(file);
    Write(file, "new");

    EXPECT_FALSE(CreateTempFile(temp)) << "a second writer of the same temporary";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_FALSE(OpenFileHandle(temp, "w")) << "any other writer";
    EXPECT_TRUE(OpenFileHandle(temp, "r")) << "a reader that shares writing may look in";

    ASSERT_TRUE(CommitTempFile(file, temp, target));
    EXPECT_FALSE(file);
    EXPECT_EQ(ReadFileText(target), "new");
    EXPECT_FALSE(Exists(temp));
    UniqueFile next = CreateTempFile(temp);
    EXPECT_TRUE(next) << "the name is free again";
    DiscardTempFile(next, temp);
}

TEST_F(TempFile, AFileSomeoneElseHoldsIsNeitherTruncatedNorDeleted) {
    UniqueFile theirs = CreateTempFile(temp);
    ASSERT_TRUE(theirs);
    Write(theirs, "theirs");
    UniqueFile mine = CreateTempFile(temp);
    EXPECT_FALSE(mine);
    DiscardTempFile(mine, temp);  // nothing to discard: theirs stays
    ASSERT_TRUE(CommitTempFile(theirs, temp, target));
    EXPECT_EQ(ReadFileText(target), "theirs");

    MakeFolder(temp);
    EXPECT_FALSE(CreateTempFile(temp)) << "a folder of the temporary's name";
    EXPECT_TRUE(TestSupport::IsFolderPath(temp));
}

struct FailedCommitCase {
    const char* what;
    bool targetIsFolder;
    bool targetHeldWithoutDeleteSharing;
};

TEST_F(TempFile, AFailedCommitDeletesTheTemporaryAndKeepsTheTarget) {
    const FailedCommitCase cases[] = {
        {"a folder in the target's place", true, false},
        {"a reader holds the target without delete sharing", false, true},
    };
    for (const FailedCommitCase& c : cases) {
        SCOPED_TRACE(c.what);
        TestSupport::RemoveTree(target);
        if (c.targetIsFolder) {
            MakeFolder(target);
            WriteFileText(target + L"\\inside.txt", "kept");
        } else {
            WriteFileText(target, "old");
        }
        UniqueFile reader;
        if (c.targetHeldWithoutDeleteSharing) {
            reader.reset(CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
            ASSERT_TRUE(reader);
        }
        UniqueFile file = CreateTempFile(temp);
        ASSERT_TRUE(file);
        Write(file, "new");

        EXPECT_FALSE(CommitTempFile(file, temp, target));

        EXPECT_FALSE(file);
        EXPECT_FALSE(Exists(temp)) << "the temporary is deleted";
        reader.reset();
        if (c.targetIsFolder) {
            EXPECT_EQ(ReadFileText(target + L"\\inside.txt"), "kept");
        } else {
            EXPECT_EQ(ReadFileText(target), "old");
        }
    }
}

TEST_F(TempFile, ALeftoverThatNoWriterHoldsGivesWayToANewFile) {
    WriteFileText(target, "old");
    WriteFileText(temp, std::string(8 * 1024 * 1024, 'p'));  // what a copy cut short by a crash leaves
    ASSERT_TRUE(SetFileAttributesW(temp.c_str(), FILE_ATTRIBUTE_READONLY));

    UniqueFile file = CreateTempFile(temp);
    ASSERT_TRUE(file);
    LARGE_INTEGER size{};
    ASSERT_TRUE(GetFileSizeEx(file.get(), &size));
    EXPECT_EQ(size.QuadPart, 0);
    Write(file, "new");
    ASSERT_TRUE(CommitTempFile(file, temp, target));
    EXPECT_EQ(ReadFileText(target), "new");
    EXPECT_FALSE(Exists(temp));
}

// A link planted at the temporary's name, pointing to the victim.
enum class PlantedLink { Hard, Symbolic, DanglingSymbolic };

struct PlantedLinkCase {
    const char* what;
    PlantedLink link;
};

// One case's files, named apart from every other case's: under Wine a Linux
// link cannot be removed from the Windows side.
struct LinkCaseFiles {
    explicit LinkCaseFiles(const ScratchFolder& scratch, int index)
        : target(scratch / (L"a" + std::to_wstring(index) + L".json")), temp(target + L".saving"),
          victim(scratch / (L"victim" + std::to_wstring(index) + L".txt")) {}

    // Plants the link; false when it cannot be made here.
    bool Plant(PlantedLink link) const {
        if (link != PlantedLink::DanglingSymbolic) {
            WriteFileText(victim, "victim!");
        }
        return link == PlantedLink::Hard ? StorageTestSupport::MakeHardLink(victim, temp)
                                         : StorageTestSupport::MakeLinuxFileLink(victim, temp);
    }

    // The victim as planting the link left it: its content, or missing for a dangling link.
    void ExpectVictimUntouched(PlantedLink link) const {
        if (link == PlantedLink::DanglingSymbolic) {
            EXPECT_FALSE(Exists(victim)) << "nothing is made where a dangling link points";
        } else {
            EXPECT_EQ(ReadFileText(victim), "victim!") << "a link's target is neither written nor removed";
        }
    }

    const std::wstring target;
    const std::wstring temp;
    const std::wstring victim;
};

constexpr const char* kNoFileLinks = "no file link can be made here (links are made with Z:\\bin\\ln under Wine)";

// Plants each case's link in files of its own and runs check on them; false
// when a link cannot be made here.
template <typename Check>
bool ForEachPlantedLink(const ScratchFolder& scratch, std::initializer_list<PlantedLinkCase> cases, Check check) {
    int index = 0;
    for (const PlantedLinkCase& c : cases) {
        SCOPED_TRACE(c.what);
        const LinkCaseFiles files(scratch, index++);
        if (!files.Plant(c.link)) {
            return false;
        }
        check(files, c.link);
    }
    return true;
}

TEST_F(TempFile, NoWriteOfTheTemporaryReachesALinksTarget) {
    const bool planted = ForEachPlantedLink(
        scratch,
        {{"a hard link", PlantedLink::Hard},
         {"a symbolic link", PlantedLink::Symbolic},
         {"a dangling symbolic link", PlantedLink::DanglingSymbolic}},
        [](const LinkCaseFiles& files, PlantedLink link) {
            UniqueFile file = CreateTempFile(files.temp);
            if (file) {
                Write(file, "the temporary's content");
                file.reset();  // left as a crash leaves it, so that where the content went shows
            }
            files.ExpectVictimUntouched(link);
        });
    if (!planted) {
        GTEST_SKIP() << kNoFileLinks;
    }
}

TEST_F(TempFile, AHardLinkAtTheTemporarysNameLosesOnlyThatName) {
    const LinkCaseFiles files(scratch, 0);
    ASSERT_TRUE(files.Plant(PlantedLink::Hard));
    UniqueFile file = CreateTempFile(files.temp);
    ASSERT_TRUE(file) << "the link's name is a leftover like any other";
    Write(file, "new");
    ASSERT_TRUE(CommitTempFile(file, files.temp, files.target));
    EXPECT_EQ(ReadFileText(files.target), "new");
    files.ExpectVictimUntouched(PlantedLink::Hard);
}

TEST_F(TempFile, ASymbolicLinkAtTheTemporarysNameIsRemovedAsALink) {
    const bool planted = ForEachPlantedLink(
        scratch,
        {{"a symbolic link", PlantedLink::Symbolic}, {"a dangling symbolic link", PlantedLink::DanglingSymbolic}},
        [](const LinkCaseFiles& files, PlantedLink link) {
            UniqueFile file = CreateTempFile(files.temp);
            if (!file && TestSupport::RunningUnderWine()) {
                files.ExpectVictimUntouched(link);  // what Wine can show; the rest below is Windows'
                return;
            }
            ASSERT_TRUE(file);
            Write(file, "new");
            ASSERT_TRUE(CommitTempFile(file, files.temp, files.target));
            EXPECT_EQ(ReadFileText(files.target), "new");
            files.ExpectVictimUntouched(link);
        });
    if (!planted) {
        GTEST_SKIP() << kNoFileLinks;
    }
    if (TestSupport::RunningUnderWine()) {
        GTEST_SKIP() << "Wine shows a Linux file symbolic link as the file it points to and deletes the target "
                        "through every call that deletes the link, so the link at the temporary's name cannot be "
                        "removed as a link here: it stays, and the temporary is not made";
    }
}

TEST_F(TempFile, DiscardDeletesTheTemporaryItHolds) {
    UniqueFile file = CreateTempFile(temp);
    ASSERT_TRUE(file);
    Write(file, "half");
    DiscardTempFile(file, temp);
    EXPECT_FALSE(file);
    EXPECT_FALSE(Exists(temp));
}

}  // namespace
