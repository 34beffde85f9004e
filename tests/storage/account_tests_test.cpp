#include "storage/account_tests.h"

#include <gtest/gtest.h>

#include "storage/data_folders.h"
#include "storage_test_support.h"
#include "support/process_tokens.h"

#include <knownfolders.h>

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

TEST(AccountTests, TheProcessAnswersDoNotFollowAThreadThatImpersonatesAnotherToken) {
    const TestSupport::LinkedToken linked = TestSupport::ProcessLinkedToken();
    if (!linked.primary) {
        GTEST_SKIP() << "the process token has no linked token to impersonate";
    }
    const TokenAccount process = ProcessAccount();
    const TokenAccount other = AccountOfToken(linked.primary.get());
    ASSERT_NE(other.elevated, process.elevated) << "a linked token differs from its own in elevation";
    const std::wstring roaming = KnownFolderPath(FOLDERID_RoamingAppData);
    {
        const TestSupport::ThreadImpersonation impersonating(linked.primary.get());
        ASSERT_TRUE(impersonating.Active());
        UniqueHandle threadToken;
        ASSERT_TRUE(OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, threadToken.put()));
        EXPECT_EQ(AccountOfToken(threadToken.get()).elevated, other.elevated) << "the thread now acts as the other token";

        // The first use of each cached answer comes while impersonating.
        EXPECT_EQ(IsPrivilegedProcess(), process.localSystem || process.elevated);
        EXPECT_EQ(IsLocalSystem(), process.localSystem);
        const TokenAccount during = ProcessAccount();
        EXPECT_EQ(during.elevated, process.elevated);
        EXPECT_EQ(during.localSystem, process.localSystem);
        EXPECT_EQ(during.administrator, process.administrator);
        EXPECT_EQ(IsLocalSystem(0), process.localSystem);
        EXPECT_EQ(IsAdministrator(0), process.administrator);
        EXPECT_EQ(KnownFolderPath(FOLDERID_RoamingAppData), roaming) << "the process's own roaming folder";
    }
    EXPECT_EQ(ProcessAccount().elevated, process.elevated);
}

TEST(AccountTests, TheWineProcessIsPrivilegedByItsElevation) {
    if (!TestSupport::RunningUnderWine()) {
        GTEST_SKIP() << "the expected account is Wine's";
    }
    const TokenAccount account = ProcessAccount();
    EXPECT_TRUE(account.elevated);
    EXPECT_TRUE(account.administrator);
    EXPECT_FALSE(account.localSystem);
    EXPECT_TRUE(IsPrivilegedProcess()) << "elevated, though not LocalSystem";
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
