#include "base/windows_first.h"

#include "plugin_library.h"

namespace MOR::Host {

namespace {

std::string ErrorText(const char* what) { return std::string(what) + " failed with error " + std::to_string(GetLastError()); }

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
        error = ErrorText("LoadLibraryW");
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

}  // namespace MOR::Host
