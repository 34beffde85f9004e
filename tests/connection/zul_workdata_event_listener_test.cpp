// The plug-in's workdata listeners as the framework calls them, through the
// stand-in framework: what they answer, and the events they do not process,
// which they do not even read. None of these sends a command, so no SDK
// library and no known folder is involved. What a processed event sends is
// shown by the scenarios and, natively, by workdata_event_tracking_test.cpp.
#include "base/windows_first.h"

#include "loaded_plugin.h"
#include "mor/framework_standin.h"

#include <gtest/gtest.h>

namespace {

struct UnprocessedCase {
    const char* name;
    bool nullEvent;
    const char* sessionId;
    const char* componentId;
};

class UnprocessedEventTest : public ConnectionTestSupport::LoadedPluginTest,
                             public ::testing::WithParamInterface<UnprocessedCase> {};

TEST_P(UnprocessedEventTest, IsNotReadAndLoadsNoLibrary) {
    const UnprocessedCase& c = GetParam();
    ConnectPlugin();
    MorStandInSetIsInProcess(false);
    MorStandInSetHostProductId("P");
    MorStandInSetHostZULSessionId("H");
    MorStandInSetZULSessionIdForMOR(c.sessionId);
    MorStandInListener* listener = nullptr;
    ASSERT_TRUE(MorStandInCreateListener(c.componentId, &listener));
    ASSERT_NE(listener, nullptr);
    MorStandInEvent* event = MorStandInNewEvent("Reader");
    MorStandInAddPair(event, L"a", L"1");
    MorStandInDeliverEvent(listener, c.nullEvent ? nullptr : event);
    EXPECT_EQ(MorStandInEventPairReads(event), 0);
    EXPECT_EQ(GetModuleHandleW(L"ZulSDKCore.dll"), nullptr);
    MorStandInFreeEvent(event);
    EXPECT_TRUE(MorStandInReleaseListener(&listener));
}

INSTANTIATE_TEST_SUITE_P(Cases, UnprocessedEventTest,
                         ::testing::Values(UnprocessedCase{"NullEvent", true, "zs-1", "Comp.A"},
                                           UnprocessedCase{"EmptySessionId", false, "", "Comp.A"},
                                           UnprocessedCase{"NullSessionId", false, nullptr, "Comp.A"},
                                           UnprocessedCase{"EmptyComponentId", false, "zs-1", ""},
                                           UnprocessedCase{"NullComponentId", false, "zs-1", nullptr},
                                           UnprocessedCase{"NeitherId", false, "", ""}),
                         [](const ::testing::TestParamInfo<UnprocessedCase>& info) { return info.param.name; });

struct FieldsCase {
    bool inProcess;
    const char* sessionId;
    const char* componentId;
};

class ListenerAnswersTest : public ConnectionTestSupport::LoadedPluginTest,
                            public ::testing::WithParamInterface<FieldsCase> {};

TEST_P(ListenerAnswersTest, FlagsAreFifteenAndNothingIsEverPending) {
    const FieldsCase& c = GetParam();
    ConnectPlugin();
    MorStandInSetIsInProcess(c.inProcess);
    MorStandInSetZULSessionIdForMOR(c.sessionId);
    MorStandInListener* listener = nullptr;
    ASSERT_TRUE(MorStandInCreateListener(c.componentId, &listener));
    ASSERT_NE(listener, nullptr);
    EXPECT_EQ(MorStandInNotify(listener, MorStandInListenerFlags, nullptr, 0), 15);
    static_cast<void>(MorStandInNotify(listener, MorStandInTranslationStarted, "job", 0));  // answers nothing
    static_cast<void>(MorStandInNotify(listener, MorStandInComponentStarted, "Reader", 0));  // answers nothing
    static_cast<void>(MorStandInNotify(listener, MorStandInComponentFinished, "Reader", 0));  // answers nothing
    static_cast<void>(MorStandInNotify(listener, MorStandInTranslationFinished, "job", 7));  // answers nothing
    static_cast<void>(MorStandInNotify(listener, MorStandInShutdown, nullptr, 0));  // answers nothing
    EXPECT_EQ(MorStandInNotify(listener, MorStandInPendingWork, nullptr, 0), 0);
    EXPECT_EQ(MorStandInNotify(listener, MorStandInListenerFlags, nullptr, 0), 15);
    EXPECT_EQ(GetModuleHandleW(L"ZulSDKCore.dll"), nullptr);
    EXPECT_TRUE(MorStandInReleaseListener(&listener));
}

INSTANTIATE_TEST_SUITE_P(Cases, ListenerAnswersTest,
                         ::testing::Values(FieldsCase{true, "zs-1", "Comp.A"}, FieldsCase{false, "zs-1", "Comp.A"},
                                           FieldsCase{true, nullptr, nullptr}, FieldsCase{false, "", ""}));

}  // namespace
