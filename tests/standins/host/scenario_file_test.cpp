// Reading a scenario file: a file that is not JSON is named with the line and
// column where it stops being JSON, and a Windows image given in the
// scenario's place (the two paths swapped) is said to be one.
#include "base/windows_first.h"

#include "scenario_file.h"

#include "support/platform_files.h"
#include "support/scratch_folder.h"

#include "json/text_conversion.h"

#include <rapidjson/document.h>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace TestSupport;
using Quellon::ZULDesktopSDK::WideToUtf8;

TEST(LineAndColumnTest, CountLinesFromTheLineEndsAndColumnsByCharacters) {
    struct Case {
        std::string text;
        size_t offset;
        const char* where;
    };
    const Case cases[] = {
        {"", 0, "line 1, column 1"},
        {"{}", 1, "line 1, column 2"},
        {"{\n  x", 4, "line 2, column 3"},
        {"a\n\nb", 3, "line 3, column 1"},
        // Two-byte and three-byte characters count once each.
        {"{\"\xC3\xA4\xE2\x82\xAC\" x", 8, "line 1, column 6"},
        {"\r\nx", 2, "line 2, column 1"},
        // The end of the text, as where an unfinished text stops.
        {"{\n", 99, "line 2, column 1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MOR::Host::LineAndColumn(c.text, c.offset), c.where) << c.text;
    }
}

class ScenarioFileTest : public testing::Test {
protected:
    std::string Read(const std::wstring& path, bool expected) {
        rapidjson::Document scenario;
        std::string error;
        EXPECT_EQ(MOR::Host::ReadScenario(path, scenario, error), expected) << error;
        return error;
    }

    std::wstring Written(const std::string& content) {
        const std::wstring path = scratch_ / L"scenario.json";
        EXPECT_TRUE(WriteFileBytes(path, content));
        return path;
    }

    ScratchFolder scratch_;
};

TEST_F(ScenarioFileTest, ATextThatIsNotJsonIsNamedWithTheLineAndColumnWhereItStops) {
    struct Case {
        const char* content;
        const char* error;  // after "the scenario <path> is not JSON: "
    };
    const Case cases[] = {
        {"{\n  \"steps\": [\n    {\"step\": \"load\"}\n    {\"step\": \"unload\"}\n  ]\n}",
         "line 4, column 5: Missing a comma or ']' after an array element."},
        {"// a comment\n{\"description\": \"gr\xC3\xB6\xC3\x9F" "e\" \"steps\": []}",
         "line 2, column 25: Missing a comma or '}' after an object member."},
        {"{\"steps\": [\n", "line 2, column 1: Invalid value."},
        {"", "line 1, column 1: The document is empty."},
    };
    for (const Case& c : cases) {
        const std::wstring path = Written(c.content);
        EXPECT_EQ(Read(path, false), "the scenario " + WideToUtf8(path) + " is not JSON: " + c.error) << c.content;
    }
}

TEST_F(ScenarioFileTest, CommentsAndTrailingCommasAreAllowed) {
    Read(Written("{\n  // the steps\n  \"steps\": [{\"step\": \"load\",},],\n  /* done */\n}"), true);
}

TEST_F(ScenarioFileTest, AWindowsImageInTheScenariosPlaceIsSaidToBeOne) {
    const std::wstring path = Written(std::string("MZ\x90\0\3\0\0\0", 8) + "This program cannot be run in DOS mode.");
    EXPECT_EQ(Read(path, false), "the scenario " + WideToUtf8(path) +
                                     " is a Windows program or DLL, not a scenario: the plug-in comes first, then the "
                                     "scenario (mor-host.exe <plug-in dll> <scenario.json> [--json])");
}

TEST_F(ScenarioFileTest, AFileThatIsNotThereOrAFolderIsNamed) {
    const std::wstring missing = scratch_ / L"missing.json";
    EXPECT_EQ(Read(missing, false), "the scenario file " + WideToUtf8(missing) +
                                        " does not exist (check the path given for the scenario)");
    const std::wstring folder = scratch_ / L"folder.json";
    MakeFolder(folder);
    EXPECT_EQ(Read(folder, false), "the scenario " + WideToUtf8(folder) + " is a folder, not a file");
}

}  // namespace
