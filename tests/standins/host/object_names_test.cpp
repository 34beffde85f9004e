// The names the account gives objects in place of their addresses.
#include "object_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using MOR::Host::ObjectNames;

TEST(ObjectNamesTest, AnObjectKeepsItsNameAndEachKindCountsOnItsOwn) {
    ObjectNames names;
    int factory = 0;
    int manager = 0;
    int other = 0;
    EXPECT_EQ(names.NameOf(&factory, "factory"), "factory#1");
    EXPECT_EQ(names.NameOf(&manager, "sessionManager"), "sessionManager#1");
    EXPECT_EQ(names.NameOf(&factory, "factory"), "factory#1");
    EXPECT_EQ(names.NameOf(&other, "factory"), "factory#2");
    EXPECT_EQ(names.NameOf(nullptr, "factory"), "null");
}

TEST(ObjectNamesTest, AnObjectMadeAtAnAddressThatWasNamedGetsANewName) {
    ObjectNames names;
    int listener = 0;
    EXPECT_EQ(names.NameNew(&listener, "listener"), "listener#1");
    EXPECT_EQ(names.NameOf(&listener, "listener"), "listener#1");
    names.Forget(&listener);
    // The next listener at the same address is another object.
    EXPECT_EQ(names.NameOf(&listener, "listener"), "listener#2");
    EXPECT_EQ(names.NameNew(&listener, "listener"), "listener#3");
}

TEST(ObjectNamesTest, UnloadingThePluginForgetsItsObjectsButNotTheHostsListeners) {
    ObjectNames names;
    int factory = 0;
    int listener = 0;
    int hostListener = 0;
    names.NameOf(&factory, MOR::Host::kFactoryKind);
    names.NameNew(&listener, MOR::Host::kListenerKind);
    names.NameNew(&hostListener, MOR::Host::kHostListenerKind);
    names.ForgetPluginObjects();
    EXPECT_EQ(names.NameOf(&factory, MOR::Host::kFactoryKind), "factory#2");
    EXPECT_EQ(names.NameOf(&listener, MOR::Host::kListenerKind), "listener#2");
    EXPECT_EQ(names.NameOf(&hostListener, MOR::Host::kHostListenerKind), "hostListener#1");
}

TEST(ObjectNamesTest, ThreadsNamingAtOnceGetDistinctNames) {
    constexpr int kThreads = 8;
    constexpr int kEach = 200;
    ObjectNames names;
    std::vector<int> objects(kThreads * kEach);
    std::vector<std::vector<std::string>> given(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) given[t].push_back(names.NameNew(&objects[t * kEach + i], "listener"));
        });
    }
    for (std::thread& thread : threads) thread.join();
    std::set<std::string> distinct;
    for (const auto& list : given) distinct.insert(list.begin(), list.end());
    EXPECT_EQ(distinct.size(), objects.size());
    EXPECT_EQ(distinct.count("listener#" + std::to_string(kThreads * kEach)), 1u);
}

}  // namespace
