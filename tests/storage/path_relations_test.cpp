#include "storage/path_relations.h"

#include <gtest/gtest.h>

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

}  // namespace
