// The step kinds a scenario may use: one row per kind, naming its handler and
// the members a step of that kind may carry.
#pragma once

#include "step.h"

#include <cstddef>
#include <string>

namespace MOR::Host {

// What a member's value must be; a value of another JSON type is a scenario
// that cannot run. What the value means (a kept name, a range, hex digits) is
// the step's to judge when it runs.
enum class MemberShape {
    Bool,           // true or false
    WholeNumber,    // a whole number
    String,         // a string
    Text,           // a string, null, or {"hex"}, {"session"} or {"format"} with a string
    Strings,        // an array of strings
    Array,          // an array
    Object,         // an object
    ScriptOrNull,   // an SDK script (an object) or null
    Request,        // a text, or an array of strings (the request's lines)
    Pairs,          // an array of [name, value], two texts each
    Steps,          // an array of steps, each checked as a step
    Expect,         // a step's "expect"
    SdkMessages,    // "expect.sdk": an array of expected messages
    SdkEach,        // "expect.sdkEach"
};

struct StepMember {
    const char* name;
    MemberShape shape;
};

// A list of members: a pointer to the first and their count.
struct StepMembers {
    const StepMember* first;
    std::size_t count;
    const StepMember* begin() const { return first; }
    const StepMember* end() const { return first + count; }
};

// The members of an array of them.
template <std::size_t N>
constexpr StepMembers Members(const StepMember (&members)[N]) {
    return StepMembers{members, N};
}
inline constexpr StepMembers kNoMembers{nullptr, 0};

struct StepKind {
    const char* name;
    void (*run)(Step& step);
    // Runs other steps on several threads: the connector calls and SDK arrivals
    // of its time are counted in its result instead of listed in its record.
    bool runsBlock;
    // Its own members, beside those every step may carry (CommonStepMembers).
    StepMembers members;
};

// The kind of that name, or null for a name no row has.
[[nodiscard]] const StepKind* FindStepKind(const char* name);

// The kinds' names, in the table's order, with ", " between them.
std::string StepKindNames();

// The members of every step: "step", "expect" and "failsOnPurpose".
StepMembers CommonStepMembers();

}  // namespace MOR::Host
