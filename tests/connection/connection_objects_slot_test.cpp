// The slot of the process's connection objects: created once, also when many
// threads ask first at once; their destruction registered when they are made
// and run at unload; a failed registration leaves nothing made.
#include "connection/internal/connection_objects_slot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using ZulPlugin::ConnectionObjectsSlot;

// The objects, standing in for the framework's side: they count their
// creations and destructions, and creation takes a while, so that a caller
// that did not wait for it would see it unfinished.
struct Objects {
    std::atomic<int> created{0};
    std::atomic<int> destroyed{0};
    std::atomic<bool> finished{false};
};

void Create(void* storage) {
    auto& objects = *static_cast<Objects*>(storage);
    ++objects.created;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    objects.finished = true;
}

void Destroy(void* storage) {
    auto& objects = *static_cast<Objects*>(storage);
    ++objects.destroyed;
    objects.finished = false;
}

// The runtime's registration, recorded: the slot under test and what it registered.
ConnectionObjectsSlot* currentSlot = nullptr;
std::atomic<int> registrations{0};
bool refuseRegistration = false;
void (*registeredUnload)() = nullptr;

bool Register(void (*unload)()) {
    ++registrations;
    if (refuseRegistration) return false;
    registeredUnload = unload;
    return true;
}

void UnloadCurrent() { currentSlot->Unload(); }

class ConnectionObjectsSlotTest : public ::testing::Test {
protected:
    void SetUp() override {
        currentSlot = &slot_;
        registrations = 0;
        refuseRegistration = false;
        registeredUnload = nullptr;
    }
    void TearDown() override { currentSlot = nullptr; }

    ConnectionObjectsSlot slot_{&Register, &UnloadCurrent};
    Objects objects_;
};

TEST_F(ConnectionObjectsSlotTest, TheFirstCallCreatesAndRegistersTheUnloadLaterCallsOnlyAnswer) {
    EXPECT_TRUE(slot_.Ready(&Create, &Destroy, &objects_));
    EXPECT_TRUE(slot_.Ready(&Create, &Destroy, &objects_));
    EXPECT_TRUE(slot_.Ready(&Create, &Destroy, &objects_));
    EXPECT_EQ(objects_.created, 1);
    EXPECT_EQ(registrations, 1);
    EXPECT_EQ(registeredUnload, &UnloadCurrent);
    EXPECT_EQ(objects_.destroyed, 0);
}

TEST_F(ConnectionObjectsSlotTest, ConcurrentFirstCallsCreateOnceAndEachSeesItFinished) {
    constexpr int kThreads = 8;
    std::atomic<int> ready{0};
    std::atomic<int> sawUnfinished{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            ++ready;
            while (ready.load() < kThreads) {
            }
            if (!slot_.Ready(&Create, &Destroy, &objects_) || !objects_.finished) ++sawUnfinished;
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(objects_.created, 1);
    EXPECT_EQ(registrations, 1);
    EXPECT_EQ(sawUnfinished, 0);
}

TEST_F(ConnectionObjectsSlotTest, AFailedRegistrationDestroysWhatWasMadeAndALaterCallTriesAgain) {
    refuseRegistration = true;
    EXPECT_FALSE(slot_.Ready(&Create, &Destroy, &objects_));
    EXPECT_EQ(objects_.created, 1);
    EXPECT_EQ(objects_.destroyed, 1);
    refuseRegistration = false;
    EXPECT_TRUE(slot_.Ready(&Create, &Destroy, &objects_));
    EXPECT_EQ(objects_.created, 2);
    EXPECT_EQ(registrations, 2);
    EXPECT_TRUE(objects_.finished);
}

TEST_F(ConnectionObjectsSlotTest, TheRegisteredUnloadDestroysOnceAndNothingIsMadeAfterIt) {
    ASSERT_TRUE(slot_.Ready(&Create, &Destroy, &objects_));
    ASSERT_NE(registeredUnload, nullptr);
    registeredUnload();
    EXPECT_EQ(objects_.destroyed, 1);
    EXPECT_FALSE(slot_.Ready(&Create, &Destroy, &objects_));
    EXPECT_EQ(objects_.created, 1);
    slot_.Unload();  // a second unload finds nothing to destroy
    EXPECT_EQ(objects_.destroyed, 1);
}

TEST_F(ConnectionObjectsSlotTest, AnUnloadBeforeAnyCreationDestroysNothing) {
    slot_.Unload();
    EXPECT_EQ(objects_.destroyed, 0);
    EXPECT_EQ(objects_.created, 0);
}

}  // namespace
