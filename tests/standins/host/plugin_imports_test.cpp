// The libraries a DLL imports, read from its file.
#include "base/windows_first.h"

#include "plugin_imports.h"

#include "support/platform_files.h"
#include "support/scratch_folder.h"
#include "support/whole_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace TestSupport;

bool Holds(const std::vector<std::string>& names, const char* name) {
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return _stricmp(n.c_str(), name) == 0; });
}

TEST(PluginImportsTest, ThePluginImportsTheFrameworkAndTheSystemOnly) {
    std::vector<std::string> names;
    ASSERT_TRUE(MOR::Host::ReadImportedLibraries(TestProgramFolder() + L"\\ZULConnection.dll", names));
    EXPECT_TRUE(Holds(names, "mor_api-i.dll"));
    EXPECT_TRUE(Holds(names, "KERNEL32.dll"));
    EXPECT_FALSE(Holds(names, "host_probe_absent.dll"));
}

TEST(PluginImportsTest, AProbeImportsTheLibraryItWasLinkedWith) {
    std::vector<std::string> names;
    ASSERT_TRUE(MOR::Host::ReadImportedLibraries(TestProgramFolder() + L"\\host_probe_needs_absent.dll", names));
    EXPECT_TRUE(Holds(names, "host_probe_absent.dll"));
}

TEST(PluginImportsTest, AFileThatIsNoWholeImageHasNoImportsToRead) {
    ScratchFolder scratch;
    const std::optional<std::string> plugin = ReadWholeFile(TestProgramFolder() + L"\\ZULConnection.dll");
    ASSERT_TRUE(plugin);
    const std::string contents[] = {"", "{\"steps\": []}", "MZ", plugin->substr(0, 512), plugin->substr(0, 1024)};
    for (const std::string& content : contents) {
        const std::wstring path = scratch / L"cut.dll";
        ASSERT_TRUE(WriteFileBytes(path, content));
        std::vector<std::string> names;
        EXPECT_FALSE(MOR::Host::ReadImportedLibraries(path, names)) << content.size() << " bytes";
    }
    std::vector<std::string> names;
    EXPECT_FALSE(MOR::Host::ReadImportedLibraries(scratch / L"absent.dll", names));
}

}  // namespace
