// Loads the plug-in by path and finds its two exports by their exported names,
// as a real host does.
#pragma once

#include "base/unique_handle.h"
#include "mor/utf8_string.h"
#include "mor/zul_connector.h"

#include <string>

namespace MOR::Host {

// One typedef per export, next to its exported (mangled) name.
using ConnectFunction = ZULConnectionStatusEnum (*)(bool, const UTF8String&, const UTF8String&);
inline constexpr char kConnectExport[] = "_ZN3MOR13ZULConnection7ConnectEbRKNS_10UTF8StringES3_";
using DisconnectFunction = void (*)();
inline constexpr char kDisconnectExport[] = "_ZN3MOR13ZULConnection10DisconnectEv";

// The loaded plug-in. Load and Unload report failures as false with a message.
class PluginLibrary {
public:
    explicit PluginLibrary(std::wstring path) : path_(std::move(path)) {}

    [[nodiscard]] bool Load(std::string& error);
    // FreeLibrary; the plug-in's unload sequence runs inside it.
    [[nodiscard]] bool Unload(std::string& error);
    [[nodiscard]] bool Loaded() const { return module_.valid(); }

    // Null when not loaded.
    ConnectFunction Connect() const { return connect_; }
    DisconnectFunction Disconnect() const { return disconnect_; }
    [[nodiscard]] HMODULE Module() const { return module_.get(); }
    const std::wstring& Path() const { return path_; }

private:
    std::wstring path_;
    Quellon::ZULDesktopSDK::UniqueModule module_;
    ConnectFunction connect_ = nullptr;
    DisconnectFunction disconnect_ = nullptr;
};

}  // namespace MOR::Host
