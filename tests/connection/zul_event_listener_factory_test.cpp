#include "base/windows_first.h"

#include "connection/zul_event_listener_factory.h"
#include "connection/zul_workdata_event_listener.h"
#include "connector_calls.h"
#include "mor/framework_stand_in.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using ConnectionTestSupport::Kinds;
using MOR::ITranslationEventListener;
using MOR::UTF8String;
using MOR::StandIn::ConnectorCallKind;

// A listener of someone else's, which notes its own destruction.
class OtherListener final : public ITranslationEventListener {
public:
    explicit OtherListener(bool& destroyed) : destroyed_(destroyed) {}
    ~OtherListener() override { destroyed_ = true; }
    int ListenerFlags() override { return 1; }
    void OnWorkdataEvent(MOR::WorkdataEvent*) override {}
    void OnTranslationStarted(const UTF8String&) override {}
    void OnTranslationFinished(const UTF8String&, int) override {}
    void OnComponentStarted(const UTF8String&) override {}
    void OnComponentFinished(const UTF8String&) override {}
    int PendingWork() override { return 3; }
    void OnShutdown() override {}

private:
    bool& destroyed_;
};

class ZULEventListenerFactoryTest : public ::testing::Test {
protected:
    void SetUp() override { MOR::StandIn::ResetConnector(); }
    void TearDown() override { MOR::StandIn::ResetConnector(); }

    MOR::ZULEventListenerFactory factory_;
};

TEST_F(ZULEventListenerFactoryTest, CreateListenerAsksTheConnectorOnceEachInOrder) {
    MOR::StandIn::SetZULSessionIdForMOR("zs-1");
    ITranslationEventListener* listener = factory_.CreateListener(UTF8String("Comp.A"));
    ASSERT_NE(listener, nullptr);
    EXPECT_EQ(Kinds(), (std::vector<ConnectorCallKind>{ConnectorCallKind::HostZULSessionId,
                                                       ConnectorCallKind::HostProductId,
                                                       ConnectorCallKind::ZULSessionIdForMOR,
                                                       ConnectorCallKind::IsInProcess}));
    EXPECT_NE(dynamic_cast<MOR::ZULWorkdataEventListener*>(listener), nullptr);
    EXPECT_EQ(listener->ListenerFlags(), 15);
    factory_.ReleaseListener(listener);
    EXPECT_EQ(listener, nullptr);
}

TEST_F(ZULEventListenerFactoryTest, ListenerMadeWithoutSessionIdProcessesNothing) {
    MOR::StandIn::SetZULSessionIdForMOR(nullptr);
    ITranslationEventListener* listener = factory_.CreateListener(UTF8String("Comp.A"));
    MOR::WorkdataEvent event("Reader");
    auto* own = dynamic_cast<MOR::ZULWorkdataEventListener*>(listener);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->HandleWorkdataEvent(&event), -1);
    factory_.ReleaseListener(listener);
}

TEST_F(ZULEventListenerFactoryTest, ReleaseListenerDestroysOnlyItsOwnListenersAndNullsOnlyTheirPointers) {
    ITranslationEventListener* own = factory_.CreateListener(UTF8String("Comp.A"));
    factory_.ReleaseListener(own);
    EXPECT_EQ(own, nullptr);
    factory_.ReleaseListener(own);  // the released pointer again: nothing happens
    EXPECT_EQ(own, nullptr);

    bool destroyed = false;
    OtherListener other(destroyed);
    ITranslationEventListener* pointer = &other;
    factory_.ReleaseListener(pointer);
    EXPECT_EQ(pointer, &other);
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(pointer->PendingWork(), 3);
}

}  // namespace
