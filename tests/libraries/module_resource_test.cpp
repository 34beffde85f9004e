// Reading resources of a loaded module and of a file mapped as data.
#include "base/windows_first.h"

#include "json/text_conversion.h"
#include "libraries/module_resource.h"
#include "support/platform_files.h"
#include "support/scratch_folder.h"


#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Quellon::ZULDesktopSDK;
using namespace TestSupport;

// The same bytes as the resource files built into the test program and the probe plug-in.
const std::string kResource101 = "raw data of resource 101\n";
const std::string kNamedResource = "named resource";

std::string ThisProgramName() {
    wchar_t path[MAX_PATH + 1] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    const std::wstring full(path);
    return WideToUtf8(full.substr(full.find_last_of(L'\\') + 1));
}

struct ResourceCase {
    const char* name;
    std::string module;
    const char* resource;
    std::string expected;
};

TEST(ModuleResource, ReadsByIdOrTextFromALoadedModuleOrAFileMappedAsData) {
    ScratchFolder scratch;
    const std::wstring copy = CopyInto(TestProgramFolder() + L"\\sender_probe_plugin.dll", scratch / L"elsewhere",
                                       L"sender_probe_plugin.dll");
    const ResourceCase cases[] = {
        {"raw data 101 of this program", ThisProgramName(), "10,101", kResource101},
        {"text type and name", ThisProgramName(), "ZULPROBE,NAMED", kNamedResource},
        {"a file beside this module, by relative name", "sender_probe_plugin.dll", "10,101", kResource101},
        {"a file by full path", WideToUtf8(copy), "10,101", kResource101},
        {"missing id", ThisProgramName(), "10,999", ""},
        {"no name piece", ThisProgramName(), "10", ""},
        {"missing file", WideToUtf8(scratch / L"missing.dll"), "10,101", ""},
        {"no module name", "", "10,101", ""},
    };
    for (const ResourceCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> bytes = {1, 2, 3};
        const std::size_t count = ReadModuleResource(c.module.c_str(), c.resource, bytes);
        EXPECT_EQ(count, c.expected.size());
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.expected);
    }
    std::vector<std::uint8_t> bytes = {1};
    EXPECT_EQ(ReadModuleResource(nullptr, "10,101", bytes), 0u);
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(ReadModuleResource(ThisProgramName().c_str(), nullptr, bytes), 0u);
}

TEST(ModuleResource, AFileMappedForTheReadIsReleasedAfterIt) {
    std::vector<std::uint8_t> bytes;
    ASSERT_EQ(GetModuleHandleW(L"sender_probe_plugin.dll"), nullptr);
    ASSERT_EQ(ReadModuleResource("sender_probe_plugin.dll", "10,101", bytes), kResource101.size());
    EXPECT_EQ(GetModuleHandleW(L"sender_probe_plugin.dll"), nullptr);
}

}  // namespace
