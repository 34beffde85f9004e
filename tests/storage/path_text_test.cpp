#include "storage/internal/path_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Quellon::ZULDesktopSDK::FolderChain;
using Quellon::ZULDesktopSDK::HasNameBeginningWithTwoDots;
using Quellon::ZULDesktopSDK::HasNetworkOrDeviceForm;
using Quellon::ZULDesktopSDK::IsFullPathText;
using Quellon::ZULDesktopSDK::JoinName;
using Quellon::ZULDesktopSDK::ResolveDotComponents;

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

TEST(HasNameBeginningWithTwoDots, FindsNamesThatOnlyBeginWithTwoDots) {
    const std::pair<const wchar_t*, bool> cases[] = {
        {L"C:\\t\\..cfg", true}, {L"..x\\y", true},       {L"C:\\...", true},     {L"C:\\a\\..\\b", false},
        {L"..", false},             {L"C:\\.x\\a..b", false}, {L"C:\\a..", false},    {L"", false},
        {L"C:\\t\\..\\", false},   {L"C:/t/..cfg", false},  // only '\\' separates
    };
    for (const auto& [path, expected] : cases) {
        EXPECT_EQ(HasNameBeginningWithTwoDots(path), expected) << ::testing::PrintToString(std::wstring(path));
    }
}

TEST(ResolveDotComponents, ResolvesOnlyComponentsThatAreExactlyOneOrTwoDots) {
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"C:\\t\\a\\..cfg", L"C:\\t\\a\\..cfg"},
        {L"C:\\t\\..x\\..\\y", L"C:\\t\\y"},
        {L"C:\\t\\a\\..\\..x\\.\\y\\", L"C:\\t\\..x\\y"},
        {L"C:\\t\\...\\y", L"C:\\t\\...\\y"},
        {L"C:\\..x\\..\\..\\y", L"C:\\y"},
        {L"C:\\..", L"C:\\"},
        {L"C:\\", L"C:\\"},
        {L"C:..\\x", L"C:..\\x"},
        {L"\\\\srv\\share\\..x\\..", L"\\\\srv\\share"},
        {L"\\..\\..x", L"\\..x"},
        {L"..\\..cfg", L"..\\..cfg"},
        {L"a\\..\\..\\..cfg", L"..\\..cfg"},
        {L".\\..cfg", L"..cfg"},
        {L"C:\\t\\\\..\\u", L"C:\\t\\u"},  // the empty component is one
        {L"C:\\t\\\\x", L"C:\\t\\\\x"},
        {L"C:/t/../..cfg", L"C:/t/../..cfg"},
        {L"", L""},
    };
    for (const auto& [path, expected] : cases) {
        EXPECT_EQ(ResolveDotComponents(path), expected) << ::testing::PrintToString(std::wstring(path));
    }
}

TEST(IsFullPathText, OnlyADriveWithItsRootOrTwoLeadingSeparatorsNameAPlaceOnTheirOwn) {
    struct {
        const wchar_t* path;
        bool full;
        bool network;
    } const cases[] = {
        {L"C:\\x", true, false},        {L"c:/x", true, false},          {L"C:\\", true, false},
        {L"\\\\srv\\share", true, true}, {L"//srv/share", true, true},    {L"\\\\?\\UNC\\srv\\s", true, true},
        {L"\\\\?\\C:\\x", true, true},  {L"\\\\.\\pipe\\p", true, true}, {L"\\??\\C:\\x", false, true},
        {L"\\x", false, false},         {L"C:x", false, false},          {L"C:", false, false},
        {L"x\\y", false, false},        {L".\\x", false, false},         {L"", false, false},
        {L"1:\\x", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsFullPathText(c.path), c.full) << ::testing::PrintToString(std::wstring(c.path));
        EXPECT_EQ(HasNetworkOrDeviceForm(c.path), c.network) << ::testing::PrintToString(std::wstring(c.path));
    }
}

TEST(FolderChain, GoesFromThePathUpToItsRoot) {
    using Chain = std::vector<std::wstring>;
    EXPECT_EQ(FolderChain(L"C:\\a\\b.txt"), (Chain{L"C:\\a\\b.txt", L"C:\\a", L"C:\\"}));
    EXPECT_EQ(FolderChain(L"C:\\a\\"), (Chain{L"C:\\a", L"C:\\"}));
    EXPECT_EQ(FolderChain(L"C:\\"), (Chain{L"C:\\"}));
    EXPECT_EQ(FolderChain(L"\\\\srv\\share\\x"), (Chain{L"\\\\srv\\share\\x", L"\\\\srv\\share"}));
    EXPECT_EQ(FolderChain(L"a\\b"), (Chain{L"a\\b", L"a"}));
    EXPECT_EQ(FolderChain(L""), Chain{});
}

}  // namespace
