// Where the doctor looks for the plug-in's imports: the loader's order for a
// host, over a set of files that the test says exist.
#include "import_search.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using namespace Quellon::ZULDesktopSDK::Doctor;

const std::vector<SearchFolder> kOrder =
    HostSearchOrder(L"C:\\apps\\host", L"C:\\Windows\\system32", L"C:\\Windows", L"C:\\tools;;D:\\bin\\");

TEST(ImportSearch, TheHostsFolderComesFirstThenTheSystemFoldersThenEachPathEntry) {
    const std::vector<std::pair<SearchPlace, std::wstring>> expected = {
        {SearchPlace::HostFolder, L"C:\\apps\\host"},      {SearchPlace::SystemFolder, L"C:\\Windows\\system32"},
        {SearchPlace::OldSystemFolder, L"C:\\Windows\\System"}, {SearchPlace::WindowsFolder, L"C:\\Windows"},
        {SearchPlace::PathFolder, L"C:\\tools"},           {SearchPlace::PathFolder, L"D:\\bin\\"},
    };
    ASSERT_EQ(kOrder.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(kOrder[i].place, expected[i].first) << i;
        EXPECT_EQ(kOrder[i].folder, expected[i].second) << i;
    }
    EXPECT_TRUE(HostSearchOrder(L"", L"", L"", L";").empty()) << "no folder is made up";
}

TEST(ImportSearch, EachLibraryIsFoundInTheFirstFolderThatHoldsIt) {
    const std::set<std::wstring> files = {
        L"C:\\apps\\host\\mor_api-i.dll",     L"C:\\Windows\\system32\\mor_api-i.dll",
        L"C:\\Windows\\system32\\KERNEL32.dll", L"C:\\Windows\\System\\old.dll",
        L"C:\\Windows\\win.dll",               L"D:\\bin\\tool.dll",
        L"C:\\apps\\plugins\\beside.dll",
    };
    const FileExists exists = [&](const std::wstring& path) { return files.count(path) != 0; };
    const struct {
        const char* library;
        bool found;
        SearchPlace place;
        const wchar_t* file;
        const wchar_t* besidePlugin;
    } cases[] = {
        {"mor_api-i.dll", true, SearchPlace::HostFolder, L"C:\\apps\\host\\mor_api-i.dll", L""},
        {"KERNEL32.dll", true, SearchPlace::SystemFolder, L"C:\\Windows\\system32\\KERNEL32.dll", L""},
        {"old.dll", true, SearchPlace::OldSystemFolder, L"C:\\Windows\\System\\old.dll", L""},
        {"win.dll", true, SearchPlace::WindowsFolder, L"C:\\Windows\\win.dll", L""},
        {"tool.dll", true, SearchPlace::PathFolder, L"D:\\bin\\tool.dll", L""},
        {"api-ms-win-core-synch-l1-2-0.dll", true, SearchPlace::ApiSet, L"", L""},
        {"EXT-MS-WIN-something-l1-1-0.dll", true, SearchPlace::ApiSet, L"", L""},
        {"apix.dll", false, SearchPlace::HostFolder, L"", L""},
        {"beside.dll", false, SearchPlace::HostFolder, L"", L"C:\\apps\\plugins\\beside.dll"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.library);
        const ImportLookup lookup = FindImport(c.library, kOrder, L"C:\\apps\\plugins", exists);
        EXPECT_EQ(lookup.library, c.library);
        EXPECT_EQ(lookup.found, c.found);
        if (c.found) {
            EXPECT_EQ(lookup.place, c.place);
        }
        EXPECT_EQ(lookup.file, c.file);
        EXPECT_EQ(lookup.besidePlugin, c.besidePlugin);
    }
    EXPECT_EQ(FindImport("beside.dll", kOrder, L"", exists).besidePlugin, L"") << "no plug-in folder, no copy beside it";
}

}  // namespace
