// A scratch folder of one test under the temporary folder (under Wine, the
// prefix's).
#pragma once

#include "base/windows_first.h"

#include <string>

namespace TestSupport {

// How a scratch folder's tree goes at its end.
enum class ScratchRemoval {
    Platform,       // the platform's own removal
    FromLinuxSide,  // under Wine the Linux rm -rf, which never follows a link; elsewhere the platform's
};

// A folder of this test's own under the temporary folder, removed with
// everything in it on destruction. Its name is new for every instance, also
// across processes (process id, tick count and a count of this process), and
// it is only made where nothing of that name exists yet: Wine hands out the
// ids of ended processes again, and a folder that could not be removed (a
// library left loaded on purpose) must never be taken over by a later test.
// Instances may be made on several threads at once.
class ScratchFolder {
public:
    explicit ScratchFolder(ScratchRemoval removal = ScratchRemoval::Platform);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The folder's path, without a trailing '\'.
    const std::wstring& Path() const { return path_; }
    // The path of name (a relative path) inside the folder.
    std::wstring operator/(const std::wstring& name) const { return path_ + L"\\" + name; }

private:
    std::wstring path_;
    ScratchRemoval removal_;
};

}  // namespace TestSupport
