#include "support/file_race.h"

#include <gtest/gtest.h>

#include "support/platform_files.h"
#include "support/scratch_folder.h"

namespace {

using namespace TestSupport;

// The control of every race test: a file rewritten in place, in pieces, is
// caught half-written, so that a race that sees nothing torn means something.
TEST(FileRace, AReaderCatchesAFileRewrittenInPlace) {
    const ScratchFolder scratch;
    const std::wstring file = scratch / L"target.txt";
    const std::string first = RaceContent("first", 512 * 1024);
    const std::string second = RaceContent("second", 512 * 1024);
    WriteFileText(file, first);
    const auto writeInPlace = [&](const std::string& content) {
        return [&file, &content] {
            HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (handle == INVALID_HANDLE_VALUE) {
                return false;
            }
            bool wrote = true;
            for (std::size_t at = 0; at < content.size() && wrote; at += 64 * 1024) {
                DWORD written = 0;
                wrote = WriteFile(handle, content.data() + at, 64 * 1024, &written, nullptr) && written == 64 * 1024;
            }
            CloseHandle(handle);
            return wrote;
        };
    };

    const FileRaceOutcome outcome = RaceOnFile(file, {writeInPlace(first), writeInPlace(second)}, 200, {first, second});

    EXPECT_GT(outcome.writes[0] + outcome.writes[1], 0);
    EXPECT_GT(outcome.torn, 0) << outcome.reads << " reads found only whole contents";
}

}  // namespace
