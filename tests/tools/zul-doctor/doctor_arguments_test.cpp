#include "doctor_arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Quellon::ZULDesktopSDK::Doctor;

struct ArgumentsCase {
    std::vector<std::wstring> arguments;
    bool json;
    bool help;
    std::wstring plugin;
    std::wstring host;
    bool wrong;
};

TEST(DoctorArguments, TakeAPluginAnOptionalHostAndOptionsAnywhere) {
    const ArgumentsCase cases[] = {
        {{L"p.dll"}, false, false, L"p.dll", L"", false},
        {{L"p.dll", L"h.exe"}, false, false, L"p.dll", L"h.exe", false},
        {{L"--json", L"p.dll"}, true, false, L"p.dll", L"", false},
        {{L"p.dll", L"h.exe", L"--json"}, true, false, L"p.dll", L"h.exe", false},
        {{L"--", L"--json"}, false, false, L"--json", L"", false},
        {{L"-"}, false, false, L"-", L"", false},
        {{L"--help"}, false, true, L"", L"", false},
        {{L"p.dll", L"-h"}, false, true, L"", L"", false},
        {{}, false, false, L"", L"", true},
        {{L"--json"}, true, false, L"", L"", true},
        {{L"p.dll", L"h.exe", L"x"}, false, false, L"", L"", true},
        {{L"--verbose", L"p.dll"}, false, false, L"", L"", true},
        {{L""}, false, false, L"", L"", true},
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
        EXPECT_EQ(parsed.pluginFile, c.plugin);
        EXPECT_EQ(parsed.hostFile, c.host);
    }
}

TEST(DoctorArguments, TheUsageTextNamesEveryExitStatus) {
    const std::string usage = UsageText();
    for (const char* part : {"--json", "0 every library", "1 (ZulSDKCore.dll)", "2 (ZulSDKUI.dll)", "4 (BeaconCore.dll)",
                             "8 a wrong command line"}) {
        EXPECT_NE(usage.find(part), std::string::npos) << part;
    }
}

}  // namespace
