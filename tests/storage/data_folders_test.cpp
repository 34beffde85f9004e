#include "storage/data_folders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Quellon::ZULDesktopSDK;

struct ChoiceCase {
    bool usesMachineFolder;
    bool writable;
    const wchar_t* expected;
    const wchar_t* probed;
};

TEST(ChooseSdkDataFolder, PicksTheBaseByAccountAndFallsBackToProgramData) {
    const ChoiceCase cases[] = {
        {false, true, L"R:\\Roaming\\Quellon\\ZULSDK", L"R:\\Roaming\\Quellon\\ZULSDK"},
        {false, false, L"P:\\ProgramData\\Quellon\\ZULSDK", L"R:\\Roaming\\Quellon\\ZULSDK"},
        {true, true, L"P:\\ProgramData\\Quellon\\ZULSDK", L"P:\\ProgramData\\Quellon\\ZULSDK"},
        {true, false, L"P:\\ProgramData\\Quellon\\ZULSDK", L"P:\\ProgramData\\Quellon\\ZULSDK"},
    };
    for (const ChoiceCase& c : cases) {
        std::vector<std::wstring> probes;
        const std::wstring chosen = ChooseSdkDataFolder(SdkDataFolderInputs{
            L"R:\\Roaming", L"P:\\ProgramData", c.usesMachineFolder, [&](const std::wstring& candidate) {
                probes.push_back(candidate);
                return c.writable;
            }});
        EXPECT_EQ(chosen, c.expected) << "machine " << c.usesMachineFolder << " writable " << c.writable;
        EXPECT_EQ(probes, std::vector<std::wstring>{c.probed}) << "one probe; the replacement is not probed";
    }
}

TEST(ChooseSdkDataFolder, KeepsAFolderLongerThan1023UnitsWhole) {
    const std::wstring base = L"R:\\" + std::wstring(1100, L'r');
    const std::wstring chosen =
        ChooseSdkDataFolder(SdkDataFolderInputs{base, L"P:\\pd", false, [](const std::wstring&) { return true; }});
    EXPECT_EQ(chosen, base + L"\\Quellon\\ZULSDK");
}

TEST(ChooseSdkDataFolder, AnUnknownBaseIsNotProbedAndProgramDataIsTaken) {
    std::vector<std::wstring> probes;
    const std::wstring chosen = ChooseSdkDataFolder(SdkDataFolderInputs{L"", L"P:\\ProgramData", false,
                                                                        [&](const std::wstring& candidate) {
                                                                            probes.push_back(candidate);
                                                                            return true;
                                                                        }});
    EXPECT_EQ(chosen, L"P:\\ProgramData\\Quellon\\ZULSDK");
    EXPECT_TRUE(probes.empty()) << "the names alone would be a folder relative to the current one";
}

TEST(ChooseSdkDataFolder, UnknownFoldersStillGetTheFixedNames) {
    const std::wstring chosen =
        ChooseSdkDataFolder(SdkDataFolderInputs{L"", L"", false, [](const std::wstring&) { return false; }});
    EXPECT_EQ(chosen, L"Quellon\\ZULSDK");
}

}  // namespace
