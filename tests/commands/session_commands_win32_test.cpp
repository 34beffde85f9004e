// The session commands through the library registry and the stand-in SDK
// libraries, in a probe process of their own.
#include "commands_probe_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace CommandsProbeSupport;

TEST(SessionCommandsRegistryTest, FlushEventAsTheFirstCommandSendsAndLoadsNothing) {
    const ProbeFolder folder({L"ZulSDKCore", L"ZulSDKUI", L"BeaconCore"});
    const ProbeRun run = folder.Run("flush-first");
    EXPECT_EQ(run.exitCode, 0u);
    EXPECT_EQ(run.outcomes.at("FlushEvent"), "0");
    // Both senders exist now, neither loaded its library.
    EXPECT_EQ(run.outcomes.at("core"), "Idle");
    EXPECT_EQ(run.outcomes.at("UI"), "Idle");
    EXPECT_TRUE(run.journal.empty()) << run.journal.size() << " journal records";
}

}  // namespace
