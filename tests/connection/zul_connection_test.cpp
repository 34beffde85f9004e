// The plug-in's exports as a host calls them, from the test's own process:
// Connect through the stand-in framework (which makes the framework's strings
// in the Microsoft C++ ABI), the connector calls it makes, the unload sequence.
#include "base/windows_first.h"

#include "connector_calls.h"
#include "loaded_plugin.h"
#include "mor/framework_standin.h"
#include "plugin_library.h"
#include "support/platform_files.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using ConnectionTestSupport::Call;
using ConnectionTestSupport::Calls;
using ConnectionTestSupport::Connect;
using ConnectionTestSupport::Kinds;
using ConnectionTestSupport::PluginPath;

constexpr auto kInit = MorStandInInitialize;
constexpr auto kUnInit = MorStandInUnInitialize;

using ZULConnectionTest = ConnectionTestSupport::LoadedPluginTest;

TEST_F(ZULConnectionTest, EmptyFirstTextIsRefusedWithoutCreatingOrCallingAnything) {
    for (const char* first : {static_cast<const char*>(nullptr), ""}) {
        EXPECT_EQ(Connect(plugin_, true, first, "second"), 1);
    }
    EXPECT_TRUE(Calls().empty());
    // Had the connection objects been made, their destruction would let go of the connector.
    Unload();
    EXPECT_TRUE(Calls().empty());
}

TEST_F(ZULConnectionTest, FlagTextsAndStatusPassThroughUnchanged) {
    struct Case {
        bool flag;
        const char* first;
        const char* second;
        int status;
    };
    const Case cases[] = {
        {true, "MOR", "10.0", 0},
        {false, "x", "", 5},
        {true, "\xff\xfe not UTF-8", "\xc3\x28", 0},
        {false, "a", nullptr, -7},
        {true, "MOR", "2", 2},
    };
    for (const Case& c : cases) {
        MorStandInResetConnector();
        MorStandInSetInitializeStatus(c.status);
        EXPECT_EQ(Connect(plugin_, c.flag, c.first, c.second), c.status);
        const std::vector<Call> calls = Calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].kind, kInit);
        EXPECT_EQ(calls[0].flag, c.flag);
        EXPECT_EQ(calls[0].first, std::optional<std::string>(c.first));
        EXPECT_EQ(calls[0].second, c.second ? std::optional<std::string>(c.second) : std::nullopt);
        EXPECT_NE(calls[0].factory, nullptr);
        EXPECT_NE(calls[0].sessionManager, nullptr);
        EXPECT_NE(calls[0].factory, calls[0].sessionManager);
    }
}

TEST_F(ZULConnectionTest, EveryConnectRegistersTheSameTwoObjects) {
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(Connect(plugin_, true, "MOR", ""), 0);
    }
    plugin_.Disconnect()();
    ASSERT_EQ(Connect(plugin_, true, "MOR", ""), 0);
    const std::vector<Call> calls = Calls();
    ASSERT_EQ(calls.size(), 5u);
    for (const Call& call : calls) {
        if (call.kind != kInit) continue;
        EXPECT_EQ(call.factory, calls[0].factory);
        EXPECT_EQ(call.sessionManager, calls[0].sessionManager);
    }
    EXPECT_EQ(static_cast<const void*>(MorStandInRegisteredFactory()), calls[0].factory);
    EXPECT_EQ(static_cast<const void*>(MorStandInRegisteredSessionManager()), calls[0].sessionManager);
}

TEST_F(ZULConnectionTest, UnloadLetsGoOfTheConnectorOnceMoreAfterEachSequence) {
    struct Case {
        const char* name;
        bool connect;
        bool disconnect;
        std::vector<MorStandInConnectorCallKind> expected;
    };
    const Case cases[] = {
        {"disconnect without connect", false, true, {kUnInit, kUnInit}},
        {"connect, disconnect", true, true, {kInit, kUnInit, kUnInit}},
        {"connect only", true, false, {kInit, kUnInit}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MorStandInResetConnector();
        LoadAgain();
        if (c.connect) {
            ASSERT_EQ(Connect(plugin_, true, "MOR", "10"), 0);
        }
        if (c.disconnect) plugin_.Disconnect()();
        Unload();
        EXPECT_EQ(Kinds(), c.expected);
        EXPECT_EQ(MorStandInRegisteredFactory(), nullptr);
    }
}

TEST_F(ZULConnectionTest, ConcurrentFirstConnectsShareOnePairOfObjects) {
    constexpr int kThreads = 8;
    for (int round = 0; round < 10; ++round) {
        MorStandInResetConnector();
        LoadAgain();
        const MorStandInExport connect = plugin_.Connect();
        std::atomic<int> ready{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&] {
                ++ready;
                while (ready.load() < kThreads) {
                }
                static_cast<void>(MorStandInConnect(connect, true, "MOR", "10"));
            });
        }
        for (std::thread& thread : threads) thread.join();

        std::set<std::pair<const void*, const void*>> pairs;
        int initializes = 0;
        for (const Call& call : Calls()) {
            if (call.kind != kInit) continue;
            ++initializes;
            pairs.emplace(call.factory, call.sessionManager);
        }
        EXPECT_EQ(initializes, kThreads);
        EXPECT_EQ(pairs.size(), 1u) << "round " << round;
        Unload();
        EXPECT_EQ(Kinds().back(), kUnInit);
    }
}

TEST_F(ZULConnectionTest, ExportedAssignmentsReturnTheObjectItself) {
    // A member function takes the object as its first argument and returns the reference as a pointer;
    // the class has no data, so any address stands for an object.
    using Assignment = void* (*)(void* self, const void* other);
    for (const char* name : {"??4ZULConnection@MOR@@QEAAAEAV01@AEBV01@@Z", "??4ZULConnection@MOR@@QEAAAEAV01@$$QEAV01@@Z"}) {
        const auto assign =
            reinterpret_cast<Assignment>(reinterpret_cast<void*>(GetProcAddress(plugin_.Module(), name)));
        ASSERT_NE(assign, nullptr) << name;
        char self = 0;
        char other = 0;
        EXPECT_EQ(assign(&self, &other), &self) << name;
    }
    EXPECT_TRUE(Calls().empty());
}

TEST_F(ZULConnectionTest, VersionResourceCarriesTheProjectVersion) {
    const std::wstring path = PluginPath();
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<unsigned char> data(size);
    ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, data.data()));
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    ASSERT_TRUE(VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &length));
    ASSERT_GE(length, sizeof(VS_FIXEDFILEINFO));
    EXPECT_EQ(info->dwFileVersionMS, static_cast<DWORD>(ZUL_PROJECT_VERSION_MAJOR << 16 | ZUL_PROJECT_VERSION_MINOR));
    EXPECT_EQ(info->dwFileVersionLS, static_cast<DWORD>(ZUL_PROJECT_VERSION_PATCH << 16));
}

}  // namespace
