// A scenario whose steps are not all of a known kind cannot run; the message
// names the first such step by its place.
#include "step_table.h"

#include <rapidjson/document.h>

#include <gtest/gtest.h>

#include <string>

namespace {

struct KindsCase {
    const char* steps;
    const char* error;  // nullptr: the steps can run
};

TEST(StepTableTest, CheckStepKindsNamesTheFirstStepThatCannotRun) {
    const KindsCase cases[] = {
        {R"([])", nullptr},
        {R"([{"step": "connect"}, {"step": "repeat", "steps": [{"step": "event"}, {"step": "repeat", "steps": []}]}])",
         nullptr},
        // A block's missing or wrong "steps" fails its step when it runs, as other arguments do.
        {R"([{"step": "repeat"}, {"step": "repeat", "steps": 3}])", nullptr},
        {R"([{"step": "connect"}, {"step": "conect"}])",
         "step 2 has the unknown kind \"conect\" (the kinds are set, connect, disconnect, startSession, endSession, "
         "createListener, event, notify, releaseListener, sdkScript, load, unload, repeat)"},
        {R"([{"step": "repeat", "steps": [{"step": "set"}, {"step": "repeat", "steps": [{"step": "Connect"}]}]}])",
         "step 1.2.1 has the unknown kind \"Connect\" (the kinds are set, connect, disconnect, startSession, "
         "endSession, createListener, event, notify, releaseListener, sdkScript, load, unload, repeat)"},
        {R"([{"step": "set"}, "connect"])", "step 2 is not an object with a \"step\" kind"},
        {R"([{"kind": "set"}])", "step 1 is not an object with a \"step\" kind"},
        {R"([{"step": 3}])", "step 1 is not an object with a \"step\" kind"},
    };
    for (const KindsCase& c : cases) {
        rapidjson::Document steps;
        steps.Parse(c.steps);
        ASSERT_FALSE(steps.HasParseError()) << c.steps;
        std::string error;
        EXPECT_EQ(MOR::Host::CheckStepKinds(steps, error), c.error == nullptr) << c.steps;
        EXPECT_EQ(error, c.error != nullptr ? c.error : "") << c.steps;
    }
}

}  // namespace
