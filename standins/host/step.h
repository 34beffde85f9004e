// One scenario step while it runs: its definition, the names it may use, what
// it records, its error, and the host services its handler reaches.
#pragma once

#include "object_names.h"
#include "plugin_library.h"
#include "sdk_journal.h"
#include "texts.h"

#include "mor/framework_standin.h"

#include <rapidjson/document.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace MOR::Host {

struct Scope;
struct Step;

// A listener kept under a name, as the framework holds it. Null after the
// factory released it; foreign listeners are the host's own (kept by the
// stand-in framework, never the plug-in's).
struct KeptListener {
    MorStandInListener* pointer = nullptr;
    bool foreign = false;
};

// Names the steps keep, and where in a repeat block they run.
struct Scope {
    std::map<std::string, Text> sessions;
    std::map<std::string, KeptListener> listeners;
    // Listeners a repeat block borrowed from its outer scope: usable, never released there.
    std::set<std::string> borrowed;
    // The worker's index in its repeat block and the block's run, for {"format": ...}
    // texts; both 0 outside repeat blocks.
    int thread = 0;
    long long run = 0;
};

// What handlers reach beyond their step. Implemented by the scenario runner.
class HostServices {
public:
    virtual ~HostServices() = default;
    virtual PluginLibrary& Plugin() = 0;
    virtual SdkJournal& Journal() = 0;
    // Runs steps (a JSON array) and appends one record per step to records;
    // the number of failed steps.
    [[nodiscard]] virtual int RunSteps(const rapidjson::Value& steps, Scope& scope, rapidjson::Value& records,
                                       Allocator& allocator, bool detail, int depth) = 0;
    // A listener of the host's own, kept until the host ends.
    virtual MorStandInListener* AdoptForeignListener() = 0;
    // The names the account gives objects in place of their addresses.
    virtual ObjectNames& Names() = 0;
    // Appends to step.arrivals what reached the SDK libraries since the last
    // collection, so that a handler can say why something happened; a step
    // without detail collects nothing (its thread is not the only one).
    virtual void CollectSdkArrivals(Step& step) = 0;
};

struct Step {
    Step(const rapidjson::Value& definition_, Scope& scope_, Allocator& allocator_, HostServices& host_, bool detail_,
         int depth_)
        : definition(definition_), scope(scope_), allocator(allocator_), host(host_), detail(detail_), depth(depth_) {}

    const rapidjson::Value& definition;
    Scope& scope;
    Allocator& allocator;
    HostServices& host;
    // Top level of the scenario: connector calls and SDK arrivals can be
    // attributed to this step (inside a repeat block several threads run).
    bool detail;
    int depth;
    rapidjson::Value args{rapidjson::kObjectType};
    rapidjson::Value result{rapidjson::kObjectType};
    std::string error;
    // Repeat blocks: the thread id of each worker and its index.
    std::map<unsigned long, int> workers;
    // What reached the SDK libraries during the step, in order (with detail only).
    std::vector<SdkArrival> arrivals;
    // The expectations checked, each {"expectation", "expected", "held"[, "problem"]}.
    rapidjson::Value checks{rapidjson::kArrayType};

    // Keeps the first failure; always false.
    bool Fail(std::string message);

    // The definition's member, or null (also for a definition that is no object).
    const rapidjson::Value* Member(const char* name) const;

    void Arg(const char* name, rapidjson::Value value);
    void Result(const char* name, rapidjson::Value value);

    // A narrow text argument, recorded in args; absent gives fallback (or
    // fails without one). Beyond the forms of ParseText: {"session": "name"}
    // (the id kept under name) and {"format": "w{thread}-{run}"}.
    [[nodiscard]] bool TextArg(const char* name, Text& out, const Text* fallback);
    // A wide text in the same forms as TextArg (and {"hex"} as 16-bit units).
    [[nodiscard]] bool WideArg(const rapidjson::Value& value, WideText& out);
    // A non-empty name (a kept name's key), recorded in args.
    [[nodiscard]] bool NameArg(const char* name, std::string& out);
    // As NameArg, but absent leaves out unchanged and succeeds.
    [[nodiscard]] bool OptionalName(const char* name, std::string& out);
    [[nodiscard]] bool BoolArg(const char* name, bool& out, bool fallback);
    // An optional switch: absent is false and is not recorded.
    [[nodiscard]] bool FlagArg(const char* name, bool& out);
    [[nodiscard]] bool IntArg(const char* name, int& out, int fallback, int low, int high);

    // The listener kept under name (null, with the step failed, when none is
    // kept or it was released).
    MorStandInListener* Listener(const std::string& name);

private:
    // {"format": ...} and {"session": ...}: handled tells whether value was
    // one of them; false when it was and is wrong (the step failed).
    [[nodiscard]] bool ExpandText(const rapidjson::Value& value, Text& out, bool& handled);
};

}  // namespace MOR::Host
