#include "base/windows_first.h"

#include "connector_calls.h"
#include "mor/framework_stand_in.h"
#include "mor/utf8_string.h"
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
using ConnectionTestSupport::Kinds;
using MOR::UTF8String;
using MOR::Host::PluginLibrary;
using MOR::StandIn::ConnectorCallKind;

std::wstring PluginPath() { return TestSupport::TestProgramFolder() + L"\\ZULConnection.dll"; }

constexpr auto kInit = ConnectorCallKind::Initialize;
constexpr auto kUnInit = ConnectorCallKind::UnInitialize;

// Every test loads the plug-in afresh, so its process-wide objects start unmade.
class ZULConnectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        MOR::StandIn::ResetConnector();
        std::string error;
        ASSERT_TRUE(plugin_.Load(error)) << error;
    }

    void TearDown() override {
        std::string error;
        if (plugin_.Loaded()) {
            EXPECT_TRUE(plugin_.Unload(error)) << error;
        }
        MOR::StandIn::ResetConnector();
    }

    void Unload() {
        std::string error;
        ASSERT_TRUE(plugin_.Unload(error)) << error;
        ASSERT_EQ(GetModuleHandleW(L"ZULConnection.dll"), nullptr) << "something still holds the plug-in";
    }

    PluginLibrary plugin_{PluginPath()};
};

TEST_F(ZULConnectionTest, EmptyFirstTextIsRefusedWithoutCreatingOrCallingAnything) {
    for (const char* first : {static_cast<const char*>(nullptr), ""}) {
        EXPECT_EQ(plugin_.Connect()(true, UTF8String(first), UTF8String("second")), 1);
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
        MOR::StandIn::ResetConnector();
        MOR::StandIn::SetInitializeStatus(c.status);
        EXPECT_EQ(plugin_.Connect()(c.flag, UTF8String(c.first), UTF8String(c.second)), c.status);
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
        ASSERT_EQ(plugin_.Connect()(true, UTF8String("MOR"), UTF8String("")), 0);
    }
    plugin_.Disconnect()();
    ASSERT_EQ(plugin_.Connect()(true, UTF8String("MOR"), UTF8String("")), 0);
    const std::vector<Call> calls = Calls();
    ASSERT_EQ(calls.size(), 5u);
    for (const Call& call : calls) {
        if (call.kind != kInit) continue;
        EXPECT_EQ(call.factory, calls[0].factory);
        EXPECT_EQ(call.sessionManager, calls[0].sessionManager);
    }
    EXPECT_EQ(static_cast<const void*>(MOR::StandIn::RegisteredFactory()), calls[0].factory);
    EXPECT_EQ(static_cast<const void*>(MOR::StandIn::RegisteredSessionManager()), calls[0].sessionManager);
}

TEST_F(ZULConnectionTest, UnloadLetsGoOfTheConnectorOnceMoreAfterEachSequence) {
    struct Case {
        const char* name;
        bool connect;
        bool disconnect;
        std::vector<ConnectorCallKind> expected;
    };
    const Case cases[] = {
        {"disconnect without connect", false, true, {kUnInit, kUnInit}},
        {"connect, disconnect", true, true, {kInit, kUnInit, kUnInit}},
        {"connect only", true, false, {kInit, kUnInit}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MOR::StandIn::ResetConnector();
        if (!plugin_.Loaded()) {
            std::string error;
            ASSERT_TRUE(plugin_.Load(error)) << error;
        }
        if (c.connect) {
            ASSERT_EQ(plugin_.Connect()(true, UTF8String("MOR"), UTF8String("10")), 0);
        }
        if (c.disconnect) plugin_.Disconnect()();
        Unload();
        EXPECT_EQ(Kinds(), c.expected);
        EXPECT_EQ(MOR::StandIn::RegisteredFactory(), nullptr);
    }
}

TEST_F(ZULConnectionTest, ConcurrentFirstConnectsShareOnePairOfObjects) {
    constexpr int kThreads = 8;
    for (int round = 0; round < 10; ++round) {
        MOR::StandIn::ResetConnector();
        if (!plugin_.Loaded()) {
            std::string error;
            ASSERT_TRUE(plugin_.Load(error)) << error;
        }
        const auto connect = plugin_.Connect();
        std::atomic<int> ready{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([&] {
                ++ready;
                while (ready.load() < kThreads) {
                }
                connect(true, UTF8String("MOR"), UTF8String("10"));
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
    // A member function takes the object as its first argument and returns the reference as a pointer.
    using Assignment = void* (*)(void* self, const void* other);
    for (const char* name : {"_ZN3MOR13ZULConnectionaSERKS0_", "_ZN3MOR13ZULConnectionaSEOS0_"}) {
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
