#include "base/windows_first.h"

#include "plugin_library.h"

#include "plugin_imports.h"
#include "texts.h"

#include <vector>

namespace MOR::Host {

namespace {

// The system's text for an error code, on one line ("" when it has none).
std::string SystemText(DWORD code) {
    wchar_t* buffer = nullptr;
    const DWORD units = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
        reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text(buffer != nullptr ? buffer : L"", units);
    LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' || text.back() == L'.')) {
        text.pop_back();
    }
    return Narrow(text);
}

std::string ErrorText(const char* what, DWORD code) {
    const std::string text = SystemText(code);
    return std::string(what) + " failed with error " + std::to_string(code) + (text.empty() ? "" : " (" + text + ")");
}

std::string ErrorText(const char* what) { return ErrorText(what, GetLastError()); }

// Whether a library of that name would be found from this process: loaded
// already, or on the search path that the plug-in's imports are looked up on.
bool LibraryFound(const std::string& name) {
    const std::wstring wide(name.begin(), name.end());  // import names are ASCII
    if (GetModuleHandleW(wide.c_str()) != nullptr) return true;
    const HMODULE data = LoadLibraryExW(wide.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (data == nullptr) return false;
    FreeLibrary(data);
    return true;
}

// Why LoadLibraryW failed with code for the file at path, in words that say what to do.
std::string LoadFailure(const std::wstring& path, DWORD code) {
    const std::string file = Narrow(path);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return "the file " + file + " does not exist (check the path given for the plug-in)";
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return file + " is a folder, not the plug-in's DLL";
    if (code == ERROR_BAD_EXE_FORMAT) return file + " is not a 64-bit Windows DLL";
    if (code != ERROR_MOD_NOT_FOUND) return "loading " + file + ": " + ErrorText("LoadLibraryW", code);
    std::vector<std::string> imports;
    if (!ReadImportedLibraries(path, imports)) {
        return file + " is there, but a library it needs cannot be found (" + ErrorText("LoadLibraryW", code) + ")";
    }
    std::string missing;
    for (const std::string& name : imports) {
        if (!LibraryFound(name)) missing += (missing.empty() ? "" : ", ") + name;
    }
    if (missing.empty()) {
        return file + " is there and every library it imports is found, so a library one of them needs is missing";
    }
    return file + " is there, but a library it needs cannot be found: " + missing +
           " (a library the plug-in imports is looked for beside the host, in the system folders and on PATH; "
           "the framework's mor_api-i.dll belongs beside the host)";
}

template <typename Function>
Function Lookup(HMODULE module, const char* name) {
    // The export's type is fixed by its typedef above; GetProcAddress only knows FARPROC.
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

}  // namespace

bool PluginLibrary::Load(std::string& error) {
    if (module_) {
        error = "the plug-in is already loaded";
        return false;
    }
    Quellon::ZULDesktopSDK::UniqueModule module(LoadLibraryW(path_.c_str()));
    if (!module) {
        error = LoadFailure(path_, GetLastError());
        return false;
    }
    const auto connect = Lookup<MorStandInExport>(module.get(), kConnectExport);
    const auto disconnect = Lookup<DisconnectFunction>(module.get(), kDisconnectExport);
    if (connect == nullptr || disconnect == nullptr) {
        error = "the plug-in does not export Connect and Disconnect under their Microsoft C++ ABI names";
        return false;
    }
    module_ = std::move(module);
    connect_ = connect;
    disconnect_ = disconnect;
    return true;
}

bool PluginLibrary::Unload(std::string& error) {
    if (!module_) {
        error = "the plug-in is not loaded";
        return false;
    }
    connect_ = nullptr;
    disconnect_ = nullptr;
    if (FreeLibrary(module_.release()) == FALSE) {
        error = ErrorText("FreeLibrary");
        return false;
    }
    return true;
}

std::string FileVersionText(const std::wstring& path) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    std::vector<unsigned char> block(size);
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    if (size == 0 || !GetFileVersionInfoW(path.c_str(), 0, size, block.data()) ||
        !VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&info), &length) || length < sizeof *info ||
        info->dwSignature != VS_FFI_SIGNATURE) {
        return "";
    }
    return std::to_string(HIWORD(info->dwFileVersionMS)) + "." + std::to_string(LOWORD(info->dwFileVersionMS)) + "." +
           std::to_string(HIWORD(info->dwFileVersionLS)) + "." + std::to_string(LOWORD(info->dwFileVersionLS));
}

}  // namespace MOR::Host
