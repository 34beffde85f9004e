#include "base/windows_first.h"

#include "storage/shell_links.h"

#include "base/unique_handle.h"

#include <objbase.h>
#include <objidl.h>
#include <shlguid.h>
#include <shobjidl.h>

#include <optional>

namespace Quellon::ZULDesktopSDK {

namespace {

// Undoes, on destruction, a CoInitialize that succeeded (S_FALSE included:
// every successful call counts once).
class ComInitialization {
public:
    ComInitialization() : result_(CoInitialize(nullptr)) {}
    ~ComInitialization() {
        if (SUCCEEDED(result_)) {
            CoUninitialize();
        }
    }
    ComInitialization(const ComInitialization&) = delete;
    ComInitialization& operator=(const ComInitialization&) = delete;

private:
    HRESULT result_;
};

bool HasText(const wchar_t* text) { return text != nullptr && *text != L'\0'; }

}  // namespace

bool CreateShortcut(const std::wstring& target, const std::wstring& linkFile, const wchar_t* arguments,
                    const wchar_t* description, int showCommand, const wchar_t* workingFolder,
                    const wchar_t* iconFile, int iconIndex) {
    if (target.empty() || linkFile.empty()) {
        return false;
    }
    // Declared before the link so that the link is released before COM is uninitialised.
    std::optional<ComInitialization> com;
    UniqueComPtr<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(link.put())))) {
        com.emplace();
        if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                    reinterpret_cast<void**>(link.put())))) {
            return false;
        }
    }
    // The setters' answers are not looked at: the save below is the one that reports.
    static_cast<void>(link.get()->SetPath(target.c_str()));
    if (arguments != nullptr) {
        static_cast<void>(link.get()->SetArguments(arguments));
    }
    if (HasText(description)) {
        static_cast<void>(link.get()->SetDescription(description));
    }
    if (showCommand > 0) {
        static_cast<void>(link.get()->SetShowCmd(showCommand));
    }
    if (HasText(workingFolder)) {
        static_cast<void>(link.get()->SetWorkingDirectory(workingFolder));
    }
    if (HasText(iconFile) && iconIndex >= 0) {
        static_cast<void>(link.get()->SetIconLocation(iconFile, iconIndex));
    }
    UniqueComPtr<IPersistFile> file;
    if (FAILED(link.get()->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.put())))) {
        return false;
    }
    return SUCCEEDED(file.get()->Save(linkFile.c_str(), TRUE));
}

bool CreateFolderLink(const std::wstring& target, const std::wstring& link) {
    // What the standard library does on Windows; MinGW's libstdc++ 12 leaves
    // create_directory_symlink unimplemented.
    return CreateSymbolicLinkW(link.c_str(), target.c_str(),
                               SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) != 0;
}

}  // namespace Quellon::ZULDesktopSDK
