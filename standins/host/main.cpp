// mor-host.exe: a stand-in host. It loads the plug-in by path, as a real host
// does, runs a scenario file of steps against it and the stand-in framework,
// and prints an account of what happened.
//
//   mor-host.exe <plug-in dll> <scenario.json> [--json]
//
// Exit status: 0 every step succeeded, 1 a step failed, 2 the scenario could not run.
#include "base/windows_first.h"

#include "account_printer.h"
#include "plugin_library.h"
#include "scenario_runner.h"
#include "texts.h"

#include "base/unique_handle.h"
#include "mor/framework_stand_in.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <string>

namespace {

using namespace MOR::Host;

[[nodiscard]] bool ReadWholeFile(const std::wstring& path, std::string& content) {
    Quellon::ZULDesktopSDK::UniqueFile file(
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart > (64 << 20)) return false;
    content.resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    return content.empty() ||
           (ReadFile(file.get(), content.data(), static_cast<DWORD>(content.size()), &read, nullptr) &&
            read == content.size());
}

void Print(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

int Usage() {
    std::fputs("usage: mor-host.exe <plug-in dll> <scenario.json> [--json]\n", stderr);
    return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    _setmode(_fileno(stdout), _O_BINARY);  // the account's line ends are "\n" everywhere
    std::wstring pluginPath;
    std::wstring scenarioPath;
    bool json = false;
    for (int i = 1; i < argc; ++i) {
        const std::wstring arg = argv[i];
        if (arg == L"--json") {
            json = true;
        } else if (pluginPath.empty()) {
            pluginPath = arg;
        } else if (scenarioPath.empty()) {
            scenarioPath = arg;
        } else {
            return Usage();
        }
    }
    if (scenarioPath.empty()) return Usage();

    std::string content;
    if (!ReadWholeFile(scenarioPath, content)) {
        std::fprintf(stderr, "cannot read the scenario %s\n", Narrow(scenarioPath).c_str());
        return 2;
    }
    rapidjson::Document scenario;
    scenario.Parse<rapidjson::kParseCommentsFlag | rapidjson::kParseTrailingCommasFlag>(content.c_str(),
                                                                                          content.size());
    if (scenario.HasParseError() || !scenario.IsObject() || !scenario.HasMember("steps") ||
        !scenario["steps"].IsArray()) {
        std::fprintf(stderr, "the scenario is not an object with a \"steps\" array (%s at offset %zu)\n",
                     scenario.HasParseError() ? rapidjson::GetParseError_En(scenario.GetParseError()) : "wrong shape",
                     scenario.GetErrorOffset());
        return 2;
    }

    PluginLibrary plugin(pluginPath);
    std::string error;
    if (!plugin.Load(error)) {
        std::fprintf(stderr, "cannot load the plug-in %s: %s\n", Narrow(pluginPath).c_str(), error.c_str());
        return 2;
    }

    MOR::StandIn::ResetConnector();
    rapidjson::Document account(rapidjson::kObjectType);
    auto& allocator = account.GetAllocator();
    account.AddMember("scenario", StringToJson(Narrow(scenarioPath), allocator), allocator);
    if (scenario.HasMember("description") && scenario["description"].IsString()) {
        account.AddMember("description", rapidjson::Value(scenario["description"], allocator), allocator);
    }
    account.AddMember("plugin", StringToJson(Narrow(pluginPath), allocator), allocator);

    ScenarioRunner runner(plugin);
    Scope scope;
    rapidjson::Value records(rapidjson::kArrayType);
    const int failed = runner.RunSteps(scenario["steps"], scope, records, allocator, true);
    account.AddMember("steps", records, allocator);
    account.AddMember("failed", failed, allocator);

    Print(json ? AccountJson(account) : AccountText(account));
    std::fflush(stdout);
    return failed == 0 ? 0 : 1;
}
