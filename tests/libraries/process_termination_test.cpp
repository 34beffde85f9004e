// The senders' destruction at the end of a host process and at the unloading
// of the plug-in, through the probe host and plug-in (a static sender and the
// plug-in's DllMain), seen in the stand-in's journal.
#include "base/windows_first.h"

#include "libraries/process_termination.h"

#include "sender_test_support.h"
#include "support/standin_copies.h"
#include "support/standin_journal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Quellon::ZULDesktopSDK;
using namespace SenderTestSupport;
using namespace TestSupport;

class ProcessTerminationTest : public testing::Test, protected StandInScratch {
protected:
    const std::wstring host_ = scratch_ / L"host";
    const std::wstring plugin_ = scratch_ / L"plugin";
    const std::wstring bin_ = scratch_ / L"sdk-bin";
};

TEST_F(ProcessTerminationTest, AtProcessExitNothingReachesTheLibraryAfterItsOwnDetach) {
    const std::wstring copy = PlaceStandIn(bin_, L"5.3.4.0");
    const ProbeResult probe = RunProbe(host_, plugin_, bin_, L"", L"exit");
    ASSERT_EQ(probe.exitCode, 0u);
    EXPECT_EQ(probe.code, 0);

    const std::vector<Record> records = ReadJournal(journal_);
    EXPECT_EQ(Calls(records),
              (std::vector<std::string>{"attach", "InitializeEx", "ProcessMessage", "FreeMessage", "detach"}));
    ASSERT_FALSE(records.empty());
    EXPECT_TRUE(records.back().Flag("processExit")) << records.back().line;
    for (const Record& record : records) {
        EXPECT_FALSE(record.Flag("afterDetach")) << "a call after the library's detach: " << record.line;
        EXPECT_TRUE(SameFile(record.Text("path"), copy)) << record.line;
    }
}

TEST_F(ProcessTerminationTest, UnloadingThePluginFinalizesTheLibraryOnceBeforeItsDetach) {
    PlaceStandIn(bin_, L"5.3.4.0");
    const ProbeResult probe = RunProbe(host_, plugin_, bin_, L"", L"free");
    ASSERT_EQ(probe.exitCode, 0u);
    EXPECT_EQ(probe.code, 0);

    const std::vector<Record> records = ReadJournal(journal_);
    EXPECT_EQ(Calls(records), (std::vector<std::string>{"attach", "InitializeEx", "ProcessMessage", "FreeMessage",
                                                        "Finalize", "detach"}));
    ASSERT_FALSE(records.empty());
    EXPECT_FALSE(records.back().Flag("processExit")) << "freed by the plug-in, not by the ending process";
    for (const Record& record : records) {
        EXPECT_FALSE(record.Flag("afterDetach")) << record.line;
    }
}

}  // namespace
