// Loads the plug-in by path and finds its two exports by their exported names,
// as a real host does.
#pragma once

#include "base/unique_handle.h"
#include "mor/framework_standin.h"

#include <string>

namespace MOR::Host {

// The plug-in speaks the Microsoft C++ ABI: its exports carry MSVC-decorated
// names. This host is MinGW-built, so it calls Connect, which takes the
// framework's strings, through the stand-in framework (MorStandInConnect);
// Disconnect takes and returns nothing, the same call in either ABI.
inline constexpr char kConnectExport[] =
    "?Connect@ZULConnection@MOR@@SA?AW4ZULConnectionStatusEnum@2@_NAEBVUTF8String@2@1@Z";
using DisconnectFunction = void (*)();
inline constexpr char kDisconnectExport[] = "?Disconnect@ZULConnection@MOR@@SAXXZ";

// The file version of the DLL at path as its version resource gives it
// ("major.minor.build.revision"), or "" when it has none.
[[nodiscard]] std::string FileVersionText(const std::wstring& path);

// The loaded plug-in. Load and Unload report failures as false with a message.
class PluginLibrary {
public:
    explicit PluginLibrary(std::wstring path) : path_(std::move(path)) {}

    [[nodiscard]] bool Load(std::string& error);
    // FreeLibrary; the plug-in's unload sequence runs inside it.
    [[nodiscard]] bool Unload(std::string& error);
    [[nodiscard]] bool Loaded() const { return module_.valid(); }

    // Null when not loaded. Connect is only an address: MorStandInConnect calls it.
    MorStandInExport Connect() const { return connect_; }
    DisconnectFunction Disconnect() const { return disconnect_; }
    [[nodiscard]] HMODULE Module() const { return module_.get(); }
    const std::wstring& Path() const { return path_; }

private:
    std::wstring path_;
    Quellon::ZULDesktopSDK::UniqueModule module_;
    MorStandInExport connect_ = nullptr;
    DisconnectFunction disconnect_ = nullptr;
};

}  // namespace MOR::Host
