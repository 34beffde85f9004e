#include "storage/account_tests.h"

#include <gtest/gtest.h>

#include "storage_test_support.h"

#include <thread>
#include <vector>

namespace {

using namespace Quellon::ZULDesktopSDK;

TEST(AccountTests, PositiveSelectorAnswersFalseAtOnce) {
    for (std::int64_t selector : {1LL, 2LL, 1LL << 40}) {
        EXPECT_FALSE(IsLocalSystem(selector));
        EXPECT_FALSE(IsAdministrator(selector));
    }
}

TEST(AccountTests, CachedAnswerIsTheUncachedOne) {
    EXPECT_EQ(IsLocalSystem(), IsLocalSystem(0));
    EXPECT_EQ(IsLocalSystem(-5), IsLocalSystem(0));
    EXPECT_EQ(UsesMachineDataFolder(), IsLocalSystem());
}

TEST(AccountTests, WineProcessIsAnElevatedAdministratorNotLocalSystem) {
    if (!TestSupport::RunningUnderWine()) {
        GTEST_SKIP() << "the expected account is Wine's";
    }
    EXPECT_TRUE(IsAdministrator(0));
    EXPECT_FALSE(IsLocalSystem(0));
    EXPECT_FALSE(UsesMachineDataFolder()) << "an administrator still uses the per-user folder";
}

TEST(AccountTests, LocalSystemIsRecognised) {
    if (!IsLocalSystem(0)) {
        GTEST_SKIP() << "the test process does not run as LocalSystem, which Wine cannot do";
    }
    EXPECT_TRUE(IsLocalSystem());
    EXPECT_TRUE(UsesMachineDataFolder());
}

TEST(AccountTests, ConcurrentFirstUsesAgree) {
    std::vector<std::thread> threads;
    std::vector<int> answers(8, -1);
    for (std::size_t i = 0; i < answers.size(); ++i) {
        threads.emplace_back([&answers, i] { answers[i] = IsLocalSystem() ? 1 : 0; });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    for (int answer : answers) {
        EXPECT_EQ(answer, IsLocalSystem(0) ? 1 : 0);
    }
}

}  // namespace
