// What the doctor makes of the file given as the plug-in, from its bytes:
// images made byte by byte (the plug-in, a DLL without its exports, an SDK
// library, a program, a 32-bit DLL) and files that are no image at all.
#include "plugin_file_check.h"

#include <gtest/gtest.h>

#include "libraries/made_pe_image.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace Quellon::ZULDesktopSDK;
using namespace Quellon::ZULDesktopSDK::Doctor;
using namespace MadePeImage;

// Hands bytes to CheckPluginBytes and compares the result field by field: kind, machine, the two
// exports, the SDK library's name and the imports, or the content and the problem when the bytes
// are no image. Of the two Check overloads one takes images made by MakeDll and the other plain
// texts, and nothing is written to disk. The table of images takes its export names from
// ConnectExportName and DisconnectExportName, so the first test, which spells both names out, is
// what ties the rest to the real exports.
PluginFileCheck Check(const std::vector<std::uint8_t>& bytes) { return CheckPluginBytes(bytes.data(), bytes.size()); }

// The length comes from size() and not from a terminating zero, so zero bytes inside the text or
// at its end are checked too.
PluginFileCheck Check(const std::string& text) {
    return CheckPluginBytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// GetProcAddress compares names exactly, so one differing character here would make the doctor and
// a host look for different functions.
TEST(PluginFileCheck, TheExportNamesAreTheDefFilesMicrosoftAbiNames) {
    EXPECT_EQ(std::string(ConnectExportName()),
              "?Connect@ZULConnection@MOR@@SA?AW4ZULConnectionStatusEnum@2@_NAEBVUTF8String@2@1@Z");
    EXPECT_EQ(std::string(DisconnectExportName()), "?Disconnect@ZULConnection@MOR@@SAXXZ");
}

// The rows show which finding wins. A program, or a DLL for another machine, keeps that kind even
// with both exports, while connect and disconnect still tell what was found. NotThePlugin is left
// for x64 DLLs that lack at least one of the two.
TEST(PluginFileCheck, ImagesAreToldApartByKindMachineAndExports) {
    const std::string connect = ConnectExportName();
    const std::string disconnect = DisconnectExportName();
    const std::vector<std::string> sdkCore{"FreeMessage_ZulSDKCore", "InitializeEx_ZulSDKCore",
                                           "ProcessMessage_ZulSDKCore"};
    const struct {
        const char* name;
        std::vector<std::string> exports;
        // Kept apart from machine because 0xAA64 is a 64-bit image too, yet not one that an x64
        // host can load.
        bool sixtyFour;
        std::uint16_t machine;
        std::uint16_t characteristics;
        PluginFileKind kind;
        bool connect;
        bool disconnect;
        const char* sdkLibrary;
    } cases[] = {
        {"the plug-in", {connect, disconnect}, true, 0x8664, kDllCharacteristics, PluginFileKind::Plugin, true, true, ""},
        {"a DLL without Connect", {disconnect, "Other"}, true, 0x8664, kDllCharacteristics,
         PluginFileKind::NotThePlugin, false, true, ""},
        {"a DLL without Disconnect", {connect}, true, 0x8664, kDllCharacteristics, PluginFileKind::NotThePlugin, true,
         false, ""},
        {"Connect under its plain name is not the export a host looks up", {"Connect", "Disconnect"}, true, 0x8664,
         kDllCharacteristics, PluginFileKind::NotThePlugin, false, false, ""},
        {"an SDK library given in its place", sdkCore, true, 0x8664, kDllCharacteristics,
         PluginFileKind::NotThePlugin, false, false, "ZulSDKCore.dll"},
        {"a DLL without exports", {}, true, 0x8664, kDllCharacteristics, PluginFileKind::NotThePlugin, false, false,
         ""},
        {"a program, even with the plug-in's exports", {connect, disconnect}, true, 0x8664, 0x0022,
         PluginFileKind::Program, true, true, ""},
        {"a 32-bit DLL", {connect, disconnect}, false, 0x14C, kDllCharacteristics, PluginFileKind::OtherMachine, true,
         true, ""},
        {"a 64-bit DLL of another machine", {connect, disconnect}, true, 0xAA64, kDllCharacteristics,
         PluginFileKind::OtherMachine, true, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DllTables tables;
        tables.exportTable = true;
        tables.exports = c.exports;
        // Every row has the same imports, as they must be read whatever kind the file turns out to
        // be.
        tables.imports = {"KERNEL32.dll", "mor_api-i.dll"};
        const PluginFileCheck check = Check(MakeDll(tables, c.sixtyFour, c.machine, c.characteristics).bytes);
        EXPECT_EQ(check.kind, c.kind);
        EXPECT_EQ(check.machine, c.machine);
        EXPECT_EQ(check.connect, c.connect);
        EXPECT_EQ(check.disconnect, c.disconnect);
        EXPECT_EQ(check.sdkLibrary, c.sdkLibrary);
        EXPECT_TRUE(check.imports.valid) << check.imports.problem;
        EXPECT_EQ(check.imports.libraries, tables.imports);
    }
}

TEST(PluginFileCheck, AFileThatIsNoImageIsNamedByWhatItHolds) {
    const struct {
        const char* name;
        // A std::string, since the MZ row holds zero bytes. In the UTF-8 row the literal is split
        // before the "e" because a hex escape takes every hex digit that follows it.
        std::string bytes;
        FileContent content;
        // "MZ" and 62 zeros make just the 64 bytes of a DOS header. Its offset to the PE header,
        // at byte 60, is 0 and leads back to "MZ", hence "no PE signature".
        const char* problem;
    } cases[] = {
        {"a scenario", "{\n    \"steps\": []\n}\n", FileContent::JsonText, "not an MZ executable"},
        {"a scenario with a byte-order mark, comments and an array",
         "\xEF\xBB\xBF  // the demo\n/* two\n lines */ [1, 2]", FileContent::JsonText, "not an MZ executable"},
        {"a text in UTF-8", "Gr\xC3\xBC\xC3\x9F" "e aus der Anleitung\r\n\tZULConnection.dll\n", FileContent::Text,
         "not an MZ executable"},
        {"a comment that never ends", "/* {", FileContent::Text, "not an MZ executable"},
        {"a text with a control character", std::string("abc\x01", 4), FileContent::Binary, "not an MZ executable"},
        {"ill-formed UTF-8", "ab\xC3(", FileContent::Binary, "not an MZ executable"},
        {"an image cut short after its MZ header", std::string("MZ") + std::string(62, '\0'), FileContent::Binary,
         "no PE signature"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PluginFileCheck check = Check(c.bytes);
        EXPECT_EQ(check.kind, PluginFileKind::NotAnImage);
        EXPECT_EQ(check.content, c.content);
        EXPECT_EQ(check.problem, c.problem);
        EXPECT_FALSE(check.connect);
    }
}

}  // namespace
