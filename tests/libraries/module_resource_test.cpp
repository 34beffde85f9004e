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

// The file offset of the Size word of resource type/id's data entry in a PE32+
// image's bytes (first language), by the documented layout; 0 when not found.
std::size_t ResourceSizeOffset(const std::string& image, std::uint16_t type, std::uint16_t id) {
    const auto u16 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(image[at]) |
                                          (static_cast<unsigned char>(image[at + 1]) << 8));
    };
    const auto u32 = [&](std::size_t at) { return u16(at) | (u16(at + 2) << 16); };
    const std::size_t pe = u32(0x3C);
    const std::size_t sections = pe + 24 + u16(pe + 20);
    const std::uint32_t resourceRva = u32(pe + 24 + 112 + 2 * 8);
    std::size_t resourceAt = 0;
    for (std::size_t i = 0; i < u16(pe + 6); ++i) {
        const std::size_t header = sections + i * 40;
        const std::uint32_t rva = u32(header + 12);
        if (resourceRva >= rva && resourceRva < rva + u32(header + 16)) {
            resourceAt = u32(header + 20) + (resourceRva - rva);
        }
    }
    // Each directory: 16 bytes, then its named and its id entries of 8 bytes each.
    const auto entryFor = [&](std::size_t directory, std::uint32_t wanted, bool any) -> std::uint32_t {
        const std::size_t count = u16(directory + 12) + u16(directory + 14);
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t entry = directory + 16 + i * 8;
            if (any || u32(entry) == wanted) {
                return u32(entry + 4);
            }
        }
        return 0;
    };
    if (resourceAt == 0) {
        return 0;
    }
    const std::uint32_t names = entryFor(resourceAt, type, false);
    const std::uint32_t languages = names != 0 ? entryFor(resourceAt + (names & 0x7FFFFFFF), id, false) : 0;
    const std::uint32_t data = languages != 0 ? entryFor(resourceAt + (languages & 0x7FFFFFFF), 0, true) : 0;
    return data != 0 && (data & 0x80000000) == 0 ? resourceAt + data + 4 : 0;
}

TEST(ModuleResource, AStatedSizeBeyondTheMappingIsCutWhereTheMappingEnds) {
    ScratchFolder scratch;
    std::string image = ReadFileBytes(TestProgramFolder() + L"\\sender_probe_plugin.dll");
    const std::size_t sizeAt = ResourceSizeOffset(image, 10, 101);
    ASSERT_NE(sizeAt, 0u);
    ASSERT_EQ(static_cast<unsigned char>(image[sizeAt]), kResource101.size()) << "the entry of resource 101";
    const std::uint32_t crafted = 64u << 20;  // far past the end of the file and of its mapping
    for (int i = 0; i < 4; ++i) {
        image[sizeAt + i] = static_cast<char>((crafted >> (8 * i)) & 0xFF);
    }
    const std::wstring craftedFile = scratch / L"crafted.dll";
    ASSERT_TRUE(WriteFileBytes(craftedFile, image));

    std::vector<std::uint8_t> bytes;
    const std::size_t count = ReadModuleResource(WideToUtf8(craftedFile).c_str(), "10,101", bytes);
    EXPECT_GE(count, kResource101.size());
    EXPECT_LT(count, std::size_t{crafted}) << "no more than is mapped";
    EXPECT_EQ(bytes.size(), count);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + kResource101.size()), kResource101);
}

}  // namespace
