/*
 * Exercises a mark file that one taker at a time can hold, using real files in a scratch folder. A
 * mark let go without Clear stays on disk, and the next taker learns of it through WasLeft; Clear
 * removes the file and ends the hold. The remaining cases put something else at the mark's path, a
 * folder or a link, and check that it keeps its content.
 */
#include "storage/internal/pending_mark.h"

#include <gtest/gtest.h>

#include "storage_test_support.h"

#include <atomic>
#include <thread>

namespace {

using Quellon::ZULDesktopSDK::IsMarked;
using Quellon::ZULDesktopSDK::PendingMark;
using StorageTestSupport::ScratchFolder;
using TestSupport::Exists;
using TestSupport::ReadFileText;
using TestSupport::WriteFileText;

class PendingMarks : public ::testing::Test {
protected:
    ScratchFolder scratch;
    // Declared after scratch, because members are initialised in declaration order and this path
    // is built from the folder.
    const std::wstring path = scratch / L"work.pending";
};

TEST_F(PendingMarks, StaysWhenLetGoUnclearedAndTellsTheNextTakerSo) {
    EXPECT_FALSE(IsMarked(path));
    {
        PendingMark mark = PendingMark::Take(path, 0);
        ASSERT_TRUE(mark.Held());
        EXPECT_FALSE(mark.WasLeft()) << "made by this taker";
        EXPECT_TRUE(IsMarked(path));
    }  // let go without Clear, as a crash lets go
    EXPECT_TRUE(IsMarked(path));

    // A wait of 0 is enough because the scope above has ended the first hold. Were that mark still
    // alive, this Take would compete with it.
    PendingMark next = PendingMark::Take(path, 0);
    ASSERT_TRUE(next.Held());
    EXPECT_TRUE(next.WasLeft());
    EXPECT_TRUE(next.Clear());
    EXPECT_FALSE(next.Held());
    EXPECT_FALSE(Exists(path));
    EXPECT_FALSE(next.Clear()) << "nothing held any more";
}

TEST_F(PendingMarks, OneHolderAtATimeTheNextWaitsUntilItIsLetGo) {
    PendingMark first = PendingMark::Take(path, 0);
    ASSERT_TRUE(first.Held());
    EXPECT_FALSE(PendingMark::Take(path, 20).Held()) << "held elsewhere for longer than the wait";

    std::atomic<bool> released{false};
    std::atomic<bool> tookBeforeRelease{false};
    PendingMark second;
    // Both threads touch released while they run, so it is atomic. The taker writes second, which
    // is read after join, and that orders the two without a lock.
    std::thread taker([&] {
        second = PendingMark::Take(path, 60000);
        tookBeforeRelease = !released;
    });
    Sleep(200);
    // Set before the mark is let go. In the other order the taker could get the mark and still
    // read false here, and the test would fail although the wait had worked.
    released = true;
    first = PendingMark();  // let go, uncleared
    taker.join();

    ASSERT_TRUE(second.Held());
    EXPECT_FALSE(tookBeforeRelease);
    EXPECT_TRUE(second.WasLeft());
    EXPECT_TRUE(second.Clear());
    EXPECT_FALSE(Exists(path));
}

TEST_F(PendingMarks, AFolderInTheMarksPlaceIsNoMarkAndCannotBeTaken) {
    TestSupport::MakeFolder(path);
    EXPECT_FALSE(IsMarked(path));
    EXPECT_FALSE(PendingMark::Take(path, 0).Held());
    EXPECT_TRUE(TestSupport::IsFolderPath(path));
}

TEST_F(PendingMarks, ALinkInTheMarksPlaceNeverCostsItsTargetAnything) {
    const std::wstring victim = scratch / L"victim.txt";
    WriteFileText(victim, "victim!");
    ASSERT_TRUE(StorageTestSupport::MakeHardLink(victim, path));
    {
        PendingMark mark = PendingMark::Take(path, 0);
        ASSERT_TRUE(mark.Held()) << "a hard link's name is a mark like any other";
        EXPECT_TRUE(mark.WasLeft());
        EXPECT_TRUE(mark.Clear());
    }
    EXPECT_FALSE(Exists(path));
    EXPECT_EQ(ReadFileText(victim), "victim!");

    // The symbolic link needs the name to be free, which the Clear above has seen to.
    if (!StorageTestSupport::MakeLinuxFileLink(victim, path)) {
        GTEST_SKIP() << "no file link can be made here (links are made with Z:\\bin\\ln under Wine)";
    }
    EXPECT_TRUE(IsMarked(path));
    PendingMark linked = PendingMark::Take(path, 0);
    if (TestSupport::RunningUnderWine()) {
        EXPECT_FALSE(linked.Held()) << "Wine opens the target: not the mark's own file";
        EXPECT_EQ(ReadFileText(victim), "victim!");
        GTEST_SKIP() << "Wine shows a Linux file symbolic link as the file it points to and deletes the target "
                        "through every call that deletes the link, so a link mark cannot be held or cleared as a "
                        "link here";
    }
    ASSERT_TRUE(linked.Held()) << "the link itself";
    EXPECT_TRUE(linked.Clear());
    EXPECT_FALSE(Exists(path));
    EXPECT_EQ(ReadFileText(victim), "victim!");
}

}  // namespace
