#include "base/windows_first.h"

#include "doctor_subject.h"

#include "storage/data_folders.h"
#include "storage/path_helpers.h"

#include <vector>

namespace Quellon::ZULDesktopSDK::Doctor {

namespace {

// The full path the loader would give a module loaded by this name ('/'
// becomes '\', "." and ".." go), in NormalizePath's form as ModuleFilePath
// gives it. A path GetFullPathNameW refuses is only normalised.
std::wstring AsLoaderNamesIt(const std::wstring& path) {
    const DWORD units = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (units == 0) {
        return NormalizePath(path);
    }
    std::vector<wchar_t> buffer(units, L'\0');
    const DWORD written = GetFullPathNameW(path.c_str(), units, buffer.data(), nullptr);
    if (written == 0 || written >= units) {
        return NormalizePath(path);
    }
    return NormalizePath(std::wstring(buffer.data(), written));
}

// The folder of a module path as GetFolder gives it inside the host:
// ModuleFilePath answers "" for a path longer than its buffer.
std::wstring FolderAsModuleSees(const std::wstring& file) {
    return file.size() < kModulePathUnits ? ParentFolder(file) : std::wstring();
}

}  // namespace

DoctorSubject MakeSubject(const std::wstring& pluginFile, const std::wstring& hostFile) {
    DoctorSubject subject;
    subject.pluginFile = AsLoaderNamesIt(pluginFile);
    subject.hostFile = AsLoaderNamesIt(hostFile);
    subject.pluginFolder = FolderAsModuleSees(subject.pluginFile);
    subject.hostFolder = FolderAsModuleSees(subject.hostFile);
    return subject;
}

}  // namespace Quellon::ZULDesktopSDK::Doctor
