#include "base/windows_first.h"

#include "plugin_library.h"

#include "file_bytes.h"
#include "plugin_imports.h"
#include "system_errors.h"
#include "texts.h"

#include <cstdint>
#include <vector>

namespace MOR::Host {

namespace {

// Whether the file is a JSON text, as when the scenario was given for the plug-in.
bool HoldsJsonText(const std::wstring& path) {
    constexpr std::uint64_t kLargestLookedAt = 64 << 20;
    std::string bytes;
    return ReadFileBytes(path, kLargestLookedAt, bytes) && IsJsonText(bytes);
}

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
    if (code == ERROR_BAD_EXE_FORMAT) {
        if (HoldsJsonText(path)) {
            return file + " is not a 64-bit Windows DLL but a JSON text, perhaps a scenario: the plug-in comes first, "
                          "then the scenario (mor-host.exe <plug-in dll> <scenario.json> [--json])";
        }
        return file + " is not a 64-bit Windows DLL";
    }
    if (code != ERROR_MOD_NOT_FOUND) return "loading " + file + ": " + FailureText("LoadLibraryW", code);
    std::vector<std::string> imports;
    if (!ReadImportedLibraries(path, imports)) {
        return file + " is there, but a library it needs cannot be found (" + FailureText("LoadLibraryW", code) + ")";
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
        error = FailureText("FreeLibrary", GetLastError());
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
