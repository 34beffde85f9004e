// The plug-in loaded into the test's own process from the test program's
// folder, as a host loads it, and driven through the stand-in framework's
// control functions, as the framework drives it: for the connection tests
// under Wine. The test program is MinGW-built, the plug-in's objects speak
// the Microsoft C++ ABI, so nothing here calls them directly.
#pragma once

#include "base/windows_first.h"

#include "mor/framework_standin.h"
#include "plugin_library.h"
#include "support/platform_files.h"

#include <gtest/gtest.h>

#include <string>

namespace ConnectionTestSupport {

inline std::wstring PluginPath() { return TestSupport::TestProgramFolder() + L"\\ZULConnection.dll"; }

// Connect through the plug-in's export, with framework strings made from the texts.
inline int Connect(const MOR::Host::PluginLibrary& plugin, bool flag, const char* first, const char* second) {
    return MorStandInConnect(plugin.Connect(), flag, first, second);
}

// A fixture whose every test loads the plug-in afresh, so that its
// process-wide objects start unmade, with the connector's record reset before
// and after.
class LoadedPluginTest : public ::testing::Test {
protected:
    void SetUp() override {
        MorStandInResetConnector();
        std::string error;
        ASSERT_TRUE(plugin_.Load(error)) << error;
    }

    void TearDown() override {
        std::string error;
        if (plugin_.Loaded()) {
            EXPECT_TRUE(plugin_.Unload(error)) << error;
        }
        MorStandInResetConnector();
    }

    // Loads the plug-in again if a case unloaded it.
    void LoadAgain() {
        if (!plugin_.Loaded()) {
            std::string error;
            ASSERT_TRUE(plugin_.Load(error)) << error;
        }
    }

    void Unload() {
        std::string error;
        ASSERT_TRUE(plugin_.Unload(error)) << error;
        ASSERT_EQ(GetModuleHandleW(L"ZULConnection.dll"), nullptr) << "something still holds the plug-in";
    }

    // Connects with "MOR", so that the plug-in's factory and session manager
    // are registered with the connector.
    void ConnectPlugin() {
        ASSERT_EQ(Connect(plugin_, true, "MOR", "10"), 0);
        ASSERT_NE(MorStandInRegisteredFactory(), nullptr);
    }

    MOR::Host::PluginLibrary plugin_{PluginPath()};
};

}  // namespace ConnectionTestSupport
