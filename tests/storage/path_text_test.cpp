#include "storage/path_text.h"

#include <gtest/gtest.h>

namespace {

using Quellon::ZULDesktopSDK::JoinName;

TEST(JoinName, JoinsAsPlainTextWithExactlyOneSeparator) {
    struct {
        const wchar_t* folder;
        const wchar_t* name;
        const wchar_t* expected;
    } const cases[] = {
        {L"C:\\t\\a", L"b.txt", L"C:\\t\\a\\b.txt"},
        {L"C:\\t\\a\\", L"b", L"C:\\t\\a\\b"},
        {L"C:\\t\\a\\\\/", L"b", L"C:\\t\\a\\b"},
        {L"C:\\t\\a", L"..cfg", L"C:\\t\\a\\..cfg"},
        {L"C:\\t\\a", L"..", L"C:\\t\\a\\.."},  // plain text: nothing is resolved
        {L"C:\\t\\..x", L"*", L"C:\\t\\..x\\*"},
        {L"C:\\", L"b", L"C:\\b"},
        {L"C:", L"b", L"C:\\b"},
        {L"\\\\", L"srv", L"\\\\srv"},
        {L"", L"b", L"b"},
        {L"C:\\t", L"", L"C:\\t"},
        {L"C:\\t\\", L"", L"C:\\t"},
        {L"C:\\", L"", L"C:"},
        {L"C:\\t", L"\\b", L"C:\\t\\b"},
        {L"C:\\t", L"b\\", L"C:\\t\\b"},
        {L"", L"", L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JoinName(c.folder, c.name), c.expected)
            << ::testing::PrintToString(std::wstring(c.folder)) << " + "
            << ::testing::PrintToString(std::wstring(c.name));
    }
}

TEST(JoinName, KeepsLongPathsWhole) {
    const std::wstring folder = L"C:\\" + std::wstring(1100, L'a');
    EXPECT_EQ(JoinName(folder, L"b"), folder + L"\\b");
}

}  // namespace
