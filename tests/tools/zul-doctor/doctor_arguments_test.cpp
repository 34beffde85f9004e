#include "doctor_arguments.h"

#include "diagnosis.h"
#include "libraries/sdk_libraries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Quellon::ZULDesktopSDK;
using namespace Quellon::ZULDesktopSDK::Doctor;

struct ArgumentsCase {
    std::vector<std::wstring> arguments;
    bool json;
    bool help;
    bool writeProbe;
    std::wstring plugin;
    std::wstring host;
    bool wrong;
};

TEST(DoctorArguments, TakeAPluginAnOptionalHostAndOptionsAnywhere) {
    const ArgumentsCase cases[] = {
        {{L"p.dll"}, false, false, false, L"p.dll", L"", false},
        {{L"p.dll", L"h.exe"}, false, false, false, L"p.dll", L"h.exe", false},
        {{L"--json", L"p.dll"}, true, false, false, L"p.dll", L"", false},
        {{L"p.dll", L"h.exe", L"--json"}, true, false, false, L"p.dll", L"h.exe", false},
        {{L"--write-probe", L"p.dll"}, false, false, true, L"p.dll", L"", false},
        {{L"p.dll", L"--json", L"h.exe", L"--write-probe"}, true, false, true, L"p.dll", L"h.exe", false},
        {{L"--", L"--json"}, false, false, false, L"--json", L"", false},
        {{L"--", L"--write-probe"}, false, false, false, L"--write-probe", L"", false},
        {{L"-"}, false, false, false, L"-", L"", false},
        {{L"--help"}, false, true, false, L"", L"", false},
        {{L"p.dll", L"-h"}, false, true, false, L"", L"", false},
        {{}, false, false, false, L"", L"", true},
        {{L"--json"}, true, false, false, L"", L"", true},
        {{L"p.dll", L"h.exe", L"x"}, false, false, false, L"", L"", true},
        {{L"--verbose", L"p.dll"}, false, false, false, L"", L"", true},
        {{L"--write-probes", L"p.dll"}, false, false, false, L"", L"", true},
        {{L""}, false, false, false, L"", L"", true},
    };
    for (const ArgumentsCase& c : cases) {
        std::string line;
        for (const std::wstring& argument : c.arguments) {
            line += std::string(argument.begin(), argument.end()) + " ";
        }
        SCOPED_TRACE(line);
        const DoctorArguments parsed = ParseDoctorArguments(c.arguments);
        EXPECT_EQ(!parsed.error.empty(), c.wrong) << parsed.error;
        if (c.wrong) {
            continue;
        }
        EXPECT_EQ(parsed.json, c.json);
        EXPECT_EQ(parsed.help, c.help);
        EXPECT_EQ(parsed.writeProbe, c.writeProbe);
        EXPECT_EQ(parsed.pluginFile, c.plugin);
        EXPECT_EQ(parsed.hostFile, c.host);
    }
}

TEST(DoctorArguments, VersionNeedsNoFilesAndTakesNoneAway) {
    const struct {
        std::vector<std::wstring> arguments;
        bool version;
        std::wstring plugin;
        bool wrong;
    } cases[] = {
        {{L"--version"}, true, L"", false},
        {{L"p.dll", L"--version"}, true, L"", false},
        {{L"--", L"--version"}, false, L"--version", false},
        {{L"--versions"}, false, L"", true},
    };
    for (const auto& c : cases) {
        const DoctorArguments parsed = ParseDoctorArguments(c.arguments);
        EXPECT_EQ(!parsed.error.empty(), c.wrong) << parsed.error;
        EXPECT_EQ(parsed.version, c.version);
        EXPECT_EQ(parsed.pluginFile, c.plugin);
    }
}

TEST(DoctorArguments, TheVersionIsTheProjectsForTheDoctorAndThePlugin) {
    EXPECT_EQ(std::string(VersionText()), "zul-doctor " ZUL_EXPECTED_VERSION " (ZULConnection " ZUL_EXPECTED_VERSION ")\n");
}

TEST(DoctorArguments, TheUsageTextNamesEveryExitStatus) {
    const std::string usage = UsageText();
    for (const char* part : {"--json", "--write-probe", "--version", "0 every library", "1 (ZulSDKCore.dll)", "2 (ZulSDKUI.dll)", "4 (BeaconCore.dll)",
                             "8 a wrong command line"}) {
        EXPECT_NE(usage.find(part), std::string::npos) << part;
    }
}

TEST(DoctorArguments, TheUsageTextGivesEachLibraryOfTheTableItsExitBit) {
    const std::string usage = UsageText();
    for (const SdkLibrary library : kSdkLibraries) {
        const std::string named = std::to_string(NotFoundBit(library)) + " (" + TraitsOf(library).file + ")";
        EXPECT_NE(usage.find(named), std::string::npos) << named;
    }
}

}  // namespace
