#include "storage/path_relations.h"

#include <gtest/gtest.h>

#include "support/network_name_fake.h"

namespace {

using namespace Quellon::ZULDesktopSDK;

TEST(AfterFirstComponent, DropsTheFirstComponentAndItsSeparators) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"D:\\a\\b", L"a\\b"}, {L"\\\\srv\\share\\x", L"share\\x"}, {L"D:\\", L""},
        {L"a", L""},            {L"", L""},                          {L"D:\\a\\.\\b\\", L"a\\b"},
        {L"\\x\\y", L"y"},
    };
    for (const auto& [path, expected] : cases) {
        EXPECT_EQ(AfterFirstComponent(path), expected) << ::testing::PrintToString(std::wstring(path));
    }
}

TEST(RelativeToBase, GivesTheRemainderBelowAnAncestor) {
    struct {
        const wchar_t* path;
        const wchar_t* base;
        const wchar_t* expected;
    } const cases[] = {
        {L"D:\\a\\b\\c", L"D:\\a", L"b\\c"},
        {L"D:\\a\\b\\c", L"d:\\A\\", L"b\\c"},
        {L"D:\\a\\b\\c", L"D:\\", L"a\\b\\c"},
        {L"\\\\srv\\share\\x\\y", L"\\\\srv\\share", L"x\\y"},
        {L"D:\\a", L"D:\\a", L""},
        {L"D:\\a\\b", L"E:\\a", L""},
        {L"D:\\a", L"D:\\a\\b", L""},
        {L"D:\\ab\\c", L"D:\\a", L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RelativeToBase(c.path, c.base), c.expected)
            << ::testing::PrintToString(std::wstring(c.path)) << " under " << ::testing::PrintToString(std::wstring(c.base));
    }
}

TEST(IsPathUnder, ComparesWholeComponentsOfAbsoluteForms) {
    EXPECT_TRUE(IsPathUnder(L"D:\\a", L"D:\\a\\b"));
    EXPECT_TRUE(IsPathUnder(L"d:\\A\\", L"D:\\a\\b"));
    EXPECT_TRUE(IsPathUnder(L"D:\\a", L"D:\\a"));
    EXPECT_FALSE(IsPathUnder(L"D:\\a", L"D:\\ab"));
    EXPECT_FALSE(IsPathUnder(L"D:\\a\\b", L"D:\\a"));
    EXPECT_FALSE(IsPathUnder(L"E:\\a", L"D:\\a\\b"));
}

TEST(IsRelativePath, FollowsThePlatform) {
    EXPECT_TRUE(IsRelativePath(L"x"));
    EXPECT_TRUE(IsRelativePath(L".\\x"));
    EXPECT_TRUE(IsRelativePath(L""));
    EXPECT_FALSE(IsRelativePath(L"C:\\x"));
    EXPECT_FALSE(IsRelativePath(L"\\x"));
    EXPECT_FALSE(IsRelativePath(L"\\\\srv\\share"));
}

TEST(PathPrefixTest, AnswersAsIsPathUnderForEachPrefix) {
    const TestSupport::FakeNetworkDrive mapped(L'Q', L"\\\\srv\\share");
    struct {
        const wchar_t* prefix;
        const wchar_t* path;
    } const cases[] = {
        {L"D:\\a", L"D:\\a\\b"},      {L"D:\\a", L"D:\\ab"},          {L"d:\\A\\", L"D:\\a\\b"},
        {L"Q:\\apps", L"\\\\srv\\share\\apps\\prod"}, {L"\\\\srv\\share", L"Q:\\apps"},
        {L"Q:\\apps", L"Q:\\other"},   {L"E:\\a", L"D:\\a\\b"},
    };
    for (const auto& c : cases) {
        PathPrefixTest test(c.path);
        EXPECT_EQ(test.IsUnder(c.prefix), IsPathUnder(c.prefix, c.path))
            << ::testing::PrintToString(std::wstring(c.prefix)) << " over " << ::testing::PrintToString(std::wstring(c.path));
    }
    EXPECT_TRUE(IsPathUnder(L"Q:\\apps", L"\\\\srv\\share\\apps\\prod")) << "through the mapping";
}

TEST(PathPrefixTest, AsksAboutADriveThatIsNoNetworkDriveOnceForAllPrefixes) {
    PathPrefixTest test(L"R:\\apps\\prod\\bin");
    const std::uint64_t before = TestSupport::NetworkNameCallsFor(L'R');
    int under = 0;
    for (int i = 0; i < 200; ++i) {
        under += test.IsUnder(L"R:\\apps" + std::wstring(i % 2 == 0 ? L"" : L"\\x") + std::to_wstring(i)) ? 1 : 0;
    }
    EXPECT_TRUE(test.IsUnder(L"r:\\APPS"));
    EXPECT_EQ(under, 0);
    EXPECT_EQ(TestSupport::NetworkNameCallsFor(L'R') - before, 0u) << "asked once, for the path itself, not per prefix";
}

}  // namespace
