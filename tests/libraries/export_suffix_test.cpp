#include "libraries/internal/export_suffix.h"

#include <gtest/gtest.h>

namespace {

using Quellon::ZULDesktopSDK::ExportSuffixFromFile;

TEST(ExportSuffix, FileNameWithoutFolderExtensionAndLeadingLib) {
    const struct {
        const wchar_t* file;
        const char* suffix;
    } cases[] = {
        {L"ZulSDKCore.dll", "_ZulSDKCore"},
        {L"libZulSDKUI.dll", "_ZulSDKUI"},
        {L"Mylib.dll", "_Mylib"},
        {L"liblibX.dll", "_libX"},
        {L"LibUpper.dll", "_LibUpper"},
        {L"C:\\sdk\\libBeaconCore.x.dll", "_BeaconCore.x"},
        {L"sdk\\lib.dll", "_"},
        {L"NoExtension", "_NoExtension"},
        {L"Caf\u00e9.dll", "_Caf\xc3\xa9"},
        {L"", "_"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExportSuffixFromFile(c.file), c.suffix);
    }
}

}  // namespace
