#include "base/windows_first.h"

#include "connection/zul_workdata_event_listener.h"
#include "mor/workdata_event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

namespace {

using MOR::NameValuePairSetW;
using MOR::UTF8String;
using MOR::ZULWorkdataEventListener;

// Counts how often the listener asks for the pairs: an event it does not process is not read.
class CountingEvent final : public MOR::WorkdataEvent {
public:
    CountingEvent() : WorkdataEvent("Reader") { AddNameValuePair(L"a", L"1"); }
    void GetNameValuePairs(NameValuePairSetW& pairs) override {
        ++reads;
        WorkdataEvent::GetNameValuePairs(pairs);
    }
    std::atomic<int> reads{0};
};

struct UnprocessedCase {
    const char* name;
    bool nullEvent;
    const char* sessionId;
    const char* componentId;
};

class UnprocessedEventTest : public ::testing::TestWithParam<UnprocessedCase> {};

TEST_P(UnprocessedEventTest, ReturnsMinusOneWithoutReadingTheEventOrLoadingTheLibrary) {
    const UnprocessedCase& c = GetParam();
    ZULWorkdataEventListener listener(false, UTF8String(c.sessionId), UTF8String(c.componentId), UTF8String("P"),
                                      UTF8String("H"));
    CountingEvent event;
    EXPECT_EQ(listener.HandleWorkdataEvent(c.nullEvent ? nullptr : &event), -1);
    listener.OnWorkdataEvent(c.nullEvent ? nullptr : &event);
    EXPECT_EQ(event.reads, 0);
    EXPECT_EQ(GetModuleHandleW(L"ZulSDKCore.dll"), nullptr);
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

class ListenerAnswersTest : public ::testing::TestWithParam<FieldsCase> {};

TEST_P(ListenerAnswersTest, FlagsAreFifteenAndNothingIsEverPending) {
    const FieldsCase& c = GetParam();
    ZULWorkdataEventListener listener(c.inProcess, UTF8String(c.sessionId), UTF8String(c.componentId),
                                      UTF8String(), UTF8String());
    EXPECT_EQ(listener.ListenerFlags(), 15);
    listener.OnTranslationStarted(UTF8String("job"));
    listener.OnComponentStarted(UTF8String("Reader"));
    listener.OnComponentFinished(UTF8String("Reader"));
    listener.OnTranslationFinished(UTF8String("job"), 7);
    listener.OnShutdown();
    EXPECT_EQ(listener.PendingWork(), 0);
    EXPECT_EQ(listener.ListenerFlags(), 15);
    EXPECT_EQ(GetModuleHandleW(L"ZulSDKCore.dll"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, ListenerAnswersTest,
                         ::testing::Values(FieldsCase{true, "zs-1", "Comp.A"}, FieldsCase{false, "zs-1", "Comp.A"},
                                           FieldsCase{true, nullptr, nullptr}, FieldsCase{false, "", ""}));

}  // namespace
