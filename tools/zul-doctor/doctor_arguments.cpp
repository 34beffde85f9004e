#include "doctor_arguments.h"

#include "json/text_conversion.h"

namespace Quellon::ZULDesktopSDK::Doctor {

DoctorArguments ParseDoctorArguments(const std::vector<std::wstring>& arguments) {
    DoctorArguments parsed;
    std::vector<std::wstring> files;
    bool optionsEnded = false;
    for (const std::wstring& argument : arguments) {
        if (!optionsEnded && argument == L"--") {
            optionsEnded = true;
        } else if (!optionsEnded && argument == L"--json") {
            parsed.json = true;
        } else if (!optionsEnded && argument == L"--write-probe") {
            parsed.writeProbe = true;
        } else if (!optionsEnded && (argument == L"--help" || argument == L"-h")) {
            parsed.help = true;
        } else if (!optionsEnded && argument == L"--version") {
            parsed.version = true;
        } else if (!optionsEnded && argument.size() > 1 && argument[0] == L'-') {
            parsed.error = "unknown option " + WideToUtf8(argument);
            return parsed;
        } else if (argument.empty()) {
            parsed.error = "an empty path";
            return parsed;
        } else {
            files.push_back(argument);
        }
    }
    if (parsed.help || parsed.version) {
        return parsed;
    }
    if (files.empty()) {
        parsed.error = "the plug-in's path is missing";
    } else if (files.size() > 2) {
        parsed.error = "more than a plug-in and a host path";
    } else {
        parsed.pluginFile = files[0];
        if (files.size() == 2) {
            parsed.hostFile = files[1];
        }
    }
    return parsed;
}

const char* UsageText() {
    return "usage: zul-doctor.exe [--json] [--write-probe] <plug-in dll> [<host exe>]\n"
           "Explains which copy of ZulSDKCore.dll, ZulSDKUI.dll and BeaconCore.dll the plug-in would load\n"
           "in the host (default: this program), whether it answers commands, and why. Loads no SDK library.\n"
           "  --version      the version of zul-doctor and of the plug-in release it came with\n"
           "  --json         the same as one JSON document\n"
           "  --write-probe  run the plug-in's own write probe of the SDK data folder (one \"canWrite\" file\n"
           "                 written and deleted there) and report the folder it gives; without it nothing\n"
           "                 is written, and where the folder depends on the probe both outcomes are shown\n"
           "Exit status: 0 every library would answer commands; otherwise the sum of 1 (ZulSDKCore.dll),\n"
           "2 (ZulSDKUI.dll) and 4 (BeaconCore.dll) for each that would not, in any outcome, and 32 when\n"
           "the plug-in cannot load (a DLL it imports is not found); 8 a wrong command line or a plug-in or\n"
           "host file that is not there; 16 a plug-in file that is no plug-in (not a 64-bit DLL exporting\n"
           "Connect and Disconnect).\n";
}

const char* VersionText() { return "zul-doctor " ZULCONNECTION_VERSION " (ZULConnection " ZULCONNECTION_VERSION ")\n"; }

}  // namespace Quellon::ZULDesktopSDK::Doctor
