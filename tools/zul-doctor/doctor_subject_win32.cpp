#include "base/windows_first.h"

#include "doctor_subject.h"

#include "shown_path.h"

#include "storage/data_folders.h"
#include "storage/path_helpers.h"

namespace Quellon::ZULDesktopSDK::Doctor {

namespace {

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
