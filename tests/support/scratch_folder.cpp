#include "support/scratch_folder.h"

#include "support/platform_files.h"
#include "support/wine.h"

#include <atomic>

namespace TestSupport {

ScratchFolder::ScratchFolder(ScratchRemoval removal) : removal_(removal) {
    static std::atomic<unsigned> sequence{0};
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH, temp);
    do {
        path_ = std::wstring(temp) + L"zul-test-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(GetTickCount64()) + L"-" + std::to_wstring(++sequence);
    } while (!CreateDirectoryW(path_.c_str(), nullptr) && GetLastError() == ERROR_ALREADY_EXISTS);
}

ScratchFolder::~ScratchFolder() {
    // Wine's own removal follows Linux links, out of the folder, so a tree that may hold one goes from the Linux side.
    if (removal_ == ScratchRemoval::FromLinuxSide && RunningUnderWine()) {
        const std::string unixPath = UnixPath(path_);
        if (!unixPath.empty() && StartLinuxProgram(L"Z:\\bin\\rm", {"-rf", unixPath}) &&
            WaitFor([&] { return !Exists(path_); })) {
            return;
        }
    }
    RemoveTree(path_);
}

}  // namespace TestSupport
