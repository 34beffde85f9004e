// mor-host.exe: a stand-in host. It loads the plug-in by path, as a real host
// does, runs a scenario file of steps against it, the stand-in framework and
// the stand-in SDK libraries, and prints an account of what happened.
//
//   mor-host.exe <plug-in dll> <scenario.json> [--json]
//
// Exit status: 0 every step succeeded, 1 a step failed, 2 the scenario could
// not run. Without mor_api-i.dll where Windows looks for it, the loader ends
// the process before any of this runs (under Wine with status 53, silently).
#include "base/windows_first.h"

#include "account_printer.h"
#include "host_arguments.h"
#include "plugin_library.h"
#include "scenario_check.h"
#include "scenario_file.h"
#include "scenario_runner.h"
#include "sdk_journal.h"
#include "texts.h"

#include "mor/framework_standin.h"

#include <rapidjson/document.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <string>

namespace {

using namespace MOR::Host;

void Print(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

// Which ABI the plug-in speaks, under which names this host found its exports,
// and what a host needs to load it.
rapidjson::Value PluginAbi(Allocator& allocator) {
    rapidjson::Value abi(rapidjson::kObjectType);
    abi.AddMember("abi", "Microsoft C++ ABI (MSVC, x64)", allocator);
    rapidjson::Value exports(rapidjson::kArrayType);
    exports.PushBack(rapidjson::StringRef(kConnectExport), allocator);
    exports.PushBack(rapidjson::StringRef(kDisconnectExport), allocator);
    abi.AddMember("exports", exports, allocator);
    abi.AddMember("hostNeeds",
                  "to find those two by name, and a framework mor_api-i.dll whose classes speak the same ABI "
                  "(built with MSVC, or clang in MSVC mode): the plug-in imports them under their MSVC names and "
                  "the framework calls the plug-in's objects through MSVC vtables",
                  allocator);
    return abi;
}

int CannotRun(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // The account's and the messages' line ends are "\n" everywhere.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    HostArguments arguments;
    if (!ParseHostArguments(argc, argv, arguments)) {
        std::fputs(HostUsage(), stderr);
        return 2;
    }
    rapidjson::Document scenario;
    std::string error;
    if (!ReadScenario(arguments.scenarioPath, scenario, error)) return CannotRun(error);
    if (!CheckScenario(scenario, error)) {
        return CannotRun("the scenario " + Narrow(arguments.scenarioPath) + " cannot run: " + error);
    }

    // Before the plug-in loads: the SDK libraries read their variables when it loads them.
    SdkJournal journal = SdkJournal::BesideHost();
    const auto script = scenario.FindMember("sdkScript");
    if (!journal.Prepare(error) ||
        !journal.WriteScript(script == scenario.MemberEnd() ? nullptr : &script->value, error)) {
        return CannotRun(error);
    }

    PluginLibrary plugin(arguments.pluginPath);
    if (!plugin.Load(error)) return CannotRun("cannot load the plug-in: " + error);

    MorStandInResetConnector();
    rapidjson::Document account(rapidjson::kObjectType);
    auto& allocator = account.GetAllocator();
    account.AddMember("scenario", StringToJson(Narrow(arguments.scenarioPath), allocator), allocator);
    if (scenario.HasMember("description")) {
        account.AddMember("description", rapidjson::Value(scenario["description"], allocator), allocator);
    }
    account.AddMember("plugin", StringToJson(Narrow(arguments.pluginPath), allocator), allocator);
    account.AddMember("pluginVersion", StringToJson(FileVersionText(arguments.pluginPath), allocator), allocator);
    account.AddMember("pluginAbi", PluginAbi(allocator), allocator);
    account.AddMember("sdkJournal", StringToJson(Narrow(journal.JournalPath()), allocator), allocator);

    ScenarioRunner runner(plugin, journal);
    Scope scope;
    rapidjson::Value records(rapidjson::kArrayType);
    const int failed = runner.RunSteps(scenario["steps"], scope, records, allocator, true, 0);
    account.AddMember("steps", records, allocator);
    account.AddMember("failed", failed, allocator);

    Print(arguments.json ? AccountJson(account) : AccountText(account));
    std::fflush(stdout);
    return failed == 0 ? 0 : 1;
}
