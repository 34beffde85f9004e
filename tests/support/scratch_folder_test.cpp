// The shared scratch folder: a fresh folder per instance, from any thread,
// removed with its content at the end, and a Linux link inside removed
// without touching what it points to.
#include "support/scratch_folder.h"

#include "support/platform_files.h"
#include "support/wine.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace TestSupport;

bool IsEmptyFolder(const std::wstring& path) {
    WIN32_FIND_DATAW data{};
    const HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) {
        return false;
    }
    bool empty = true;
    do {
        const std::wstring name = data.cFileName;
        empty = empty && (name == L"." || name == L"..");
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return empty;
}

TEST(ScratchFolder, EveryInstanceGetsAnEmptyFolderOfItsOwnThatGoesWithItsContent) {
    for (const ScratchRemoval removal : {ScratchRemoval::Platform, ScratchRemoval::FromLinuxSide}) {
        std::wstring first;
        std::wstring second;
        {
            const ScratchFolder a(removal);
            const ScratchFolder b(removal);
            first = a.Path();
            second = b.Path();
            EXPECT_NE(first, second);
            EXPECT_TRUE(IsEmptyFolder(first));
            EXPECT_TRUE(IsEmptyFolder(second));
            EXPECT_EQ(a / L"x.txt", first + L"\\x.txt");
            MakeFolders(a / L"sub\\deeper");
            WriteFileText(a / L"sub\\deeper\\file.txt", "content");
            SetFileAttributesW((a / L"sub\\deeper\\file.txt").c_str(), FILE_ATTRIBUTE_READONLY);
        }
        EXPECT_FALSE(Exists(second));
        EXPECT_FALSE(Exists(first)) << "a read-only file is removed too";
    }
}

TEST(ScratchFolder, FoldersMadeOnManyThreadsAtOnceAreAllDistinct) {
    constexpr int kThreads = 8;
    constexpr int kEach = 4;
    std::vector<std::vector<std::unique_ptr<ScratchFolder>>> made(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&made, t] {
            for (int i = 0; i < kEach; ++i) {
                made[t].push_back(std::make_unique<ScratchFolder>());
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    std::set<std::wstring> paths;
    for (const auto& folders : made) {
        for (const auto& folder : folders) {
            EXPECT_TRUE(IsFolderPath(folder->Path()));
            paths.insert(folder->Path());
        }
    }
    EXPECT_EQ(paths.size(), static_cast<std::size_t>(kThreads * kEach));
}

TEST(ScratchFolder, RemovalFromTheLinuxSideLeavesWhatALinkInsidePointsTo) {
    if (!RunningUnderWine()) {
        GTEST_SKIP() << "links are made with Linux ln -s, which only Wine can start";
    }
    const ScratchFolder target;
    WriteFileText(target / L"kept.txt", "kept");
    std::wstring link;
    {
        const ScratchFolder scratch(ScratchRemoval::FromLinuxSide);
        link = scratch / L"link";
        ASSERT_TRUE(StartLinuxProgram(L"Z:\\bin\\ln", {"-s", UnixPath(target.Path()), UnixPath(link)}));
        ASSERT_TRUE(WaitFor([&] {
            const DWORD attributes = GetFileAttributesW(link.c_str());
            return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        }));
        ASSERT_EQ(ReadFileText(link + L"\\kept.txt"), "kept") << "the link leads to the target";
    }
    EXPECT_FALSE(Exists(link));
    EXPECT_EQ(ReadFileText(target / L"kept.txt"), "kept");
}

}  // namespace
