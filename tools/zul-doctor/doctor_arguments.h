// zul-doctor's command line: [--json] [--write-probe] <plug-in dll> [<host exe>], or --help, or --version.
#pragma once

#include <string>
#include <vector>

namespace Quellon::ZULDesktopSDK::Doctor {

struct DoctorArguments {
    bool json = false;        // --json: one JSON document instead of the text report
    bool writeProbe = false;  // --write-probe: run the plug-in's write probe of the SDK data folder
    bool help = false;        // --help or -h: the usage text only
    bool version = false;     // --version: the version text only
    std::wstring pluginFile;  // as given
    std::wstring hostFile;    // as given; "" means this program itself
    std::string error;        // UTF-8; not empty when the command line is wrong
};

// The arguments after the program's own name. Options may stand anywhere;
// "--" ends them.
[[nodiscard]] DoctorArguments ParseDoctorArguments(const std::vector<std::wstring>& arguments);

// The usage text with the exit statuses, UTF-8, ending with a line break. Static storage.
[[nodiscard]] const char* UsageText();

// "zul-doctor <version> (ZULConnection <version>)" and a line break: the
// release it came with, which is the project's. Static storage.
[[nodiscard]] const char* VersionText();

}  // namespace Quellon::ZULDesktopSDK::Doctor
