// The plug-in's listener factory as the framework calls it, through the
// stand-in framework: what it asks the connector, the listeners it makes and
// which ones it releases. None of these sends a command, so no SDK library
// and no known folder is involved.
#include "base/windows_first.h"

#include "connector_calls.h"
#include "loaded_plugin.h"
#include "mor/framework_standin.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace {

using ConnectionTestSupport::Kinds;

using ZULEventListenerFactoryTest = ConnectionTestSupport::LoadedPluginTest;

MorStandInListener* Create(const char* componentId) {
    MorStandInListener* listener = nullptr;
    EXPECT_TRUE(MorStandInCreateListener(componentId, &listener)) << "no factory registered";
    return listener;
}

TEST_F(ZULEventListenerFactoryTest, CreateListenerAsksTheConnectorOnceEachInOrder) {
    ConnectPlugin();
    MorStandInSetZULSessionIdForMOR("zs-1");
    const std::size_t before = MorStandInConnectorCallCount();
    MorStandInListener* listener = Create("Comp.A");
    ASSERT_NE(listener, nullptr);
    EXPECT_EQ(Kinds(before), (std::vector<MorStandInConnectorCallKind>{MorStandInHostZULSessionId,
                                                                      MorStandInHostProductId,
                                                                      MorStandInZULSessionIdForMOR,
                                                                      MorStandInIsInProcess}));
    EXPECT_EQ(MorStandInNotify(listener, MorStandInListenerFlags, nullptr, 0), 15);
    // The factory recognises it as its own: the release destroys it and nulls the pointer.
    ASSERT_TRUE(MorStandInReleaseListener(&listener));
    EXPECT_EQ(listener, nullptr);
}

TEST_F(ZULEventListenerFactoryTest, ListenerMadeWithoutSessionIdProcessesNothing) {
    ConnectPlugin();
    MorStandInSetZULSessionIdForMOR(nullptr);
    MorStandInListener* listener = Create("Comp.A");
    ASSERT_NE(listener, nullptr);
    MorStandInEvent* event = MorStandInNewEvent("Reader");
    MorStandInAddPair(event, L"a", L"1");
    MorStandInDeliverEvent(listener, event);
    EXPECT_EQ(MorStandInEventPairReads(event), 0);
    EXPECT_EQ(GetModuleHandleW(L"ZulSDKCore.dll"), nullptr);
    MorStandInFreeEvent(event);
    EXPECT_TRUE(MorStandInReleaseListener(&listener));
}

TEST_F(ZULEventListenerFactoryTest, ReleaseListenerDestroysOnlyItsOwnListenersAndNullsOnlyTheirPointers) {
    ConnectPlugin();
    MorStandInListener* own = Create("Comp.A");
    ASSERT_NE(own, nullptr);
    ASSERT_TRUE(MorStandInReleaseListener(&own));
    EXPECT_EQ(own, nullptr);
    ASSERT_TRUE(MorStandInReleaseListener(&own));  // the released pointer again: nothing happens
    EXPECT_EQ(own, nullptr);

    MorStandInListener* other = MorStandInForeignListener();
    MorStandInListener* pointer = other;
    ASSERT_TRUE(MorStandInReleaseListener(&pointer));
    EXPECT_EQ(pointer, other);
    EXPECT_EQ(MorStandInForeignListenersDestroyed(), 0);
    // Still alive and still itself.
    EXPECT_EQ(MorStandInNotify(pointer, MorStandInPendingWork, nullptr, 0), 3);
}

TEST_F(ZULEventListenerFactoryTest, ListenersOfDifferentComponentsAreDistinctAndEachIsReleasedOnce) {
    ConnectPlugin();
    MorStandInListener* first = Create("Comp.A");
    MorStandInListener* second = Create("Comp.B");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    ASSERT_TRUE(MorStandInReleaseListener(&first));
    EXPECT_EQ(first, nullptr);
    // The other one is untouched by that release and still answers as the plug-in's.
    EXPECT_EQ(MorStandInNotify(second, MorStandInListenerFlags, nullptr, 0), 15);
    ASSERT_TRUE(MorStandInReleaseListener(&second));
    EXPECT_EQ(second, nullptr);
}

}  // namespace
