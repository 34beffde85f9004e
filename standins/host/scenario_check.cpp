#include "base/windows_first.h"

#include "scenario_check.h"

#include "step_table.h"

#include <cstring>
#include <utility>

namespace MOR::Host {

namespace {

using Shape = MemberShape;

constexpr StepMember kScenario[] = {
    {"description", Shape::String}, {"sdkScript", Shape::Object}, {"steps", Shape::Steps}};
// The expectations of fixed type; any other name is a member of the step's result.
constexpr StepMember kExpect[] = {{"fails", Shape::Bool},       {"error", Shape::String},
                                  {"framework", Shape::Array},  {"sdkCalls", Shape::Array},
                                  {"sdk", Shape::SdkMessages},  {"sdkEach", Shape::SdkEach},
                                  {"sessionId", Shape::Text}};
constexpr StepMember kSdkMessage[] = {{"library", Shape::String}, {"command", Shape::Text}, {"request", Shape::Request},
                                      {"members", Shape::Object}, {"absent", Shape::Strings}};
constexpr StepMember kSdkEach[] = {{"command", Shape::Text},          {"count", Shape::WholeNumber},
                                   {"threadMember", Shape::String},   {"perThread", Shape::WholeNumber},
                                   {"equalMembers", Shape::Array},    {"distinct", Shape::Strings},
                                   {"members", Shape::Object},        {"absent", Shape::Strings}};

const char* ShapeWords(Shape shape) {
    switch (shape) {
        case Shape::Bool: return "true or false";
        case Shape::WholeNumber: return "a whole number";
        case Shape::String: return "a string";
        case Shape::Text:
            return "a text: a string, null, or an object of one member, \"hex\", \"session\" or \"format\", "
                   "that is a string";
        case Shape::Strings: return "an array of strings";
        case Shape::Array: return "an array";
        case Shape::Object:
        case Shape::Expect:
        case Shape::SdkEach: return "an object";
        case Shape::ScriptOrNull: return "an SDK script (an object) or null";
        case Shape::Request: return "a text, or an array of strings (the request's lines)";
        case Shape::Pairs: return "an array of [name, value] pairs";
        case Shape::Steps: return "an array of steps";
        case Shape::SdkMessages: return "an array of messages (objects)";
    }
    return "";
}

bool IsText(const rapidjson::Value& value) {
    if (value.IsString() || value.IsNull()) return true;
    if (!value.IsObject() || value.MemberCount() != 1) return false;
    const auto& form = *value.MemberBegin();
    return (form.name == "hex" || form.name == "session" || form.name == "format") && form.value.IsString();
}

bool AllStrings(const rapidjson::Value& value) {
    if (!value.IsArray()) return false;
    for (const rapidjson::Value& item : value.GetArray()) {
        if (!item.IsString()) return false;
    }
    return true;
}

// "a, b and c".
std::string Listed(StepMembers members) {
    std::string out;
    for (std::size_t i = 0; i < members.count; ++i) {
        out += (i == 0 ? "" : i + 1 == members.count ? " and " : ", ") + std::string(members.first[i].name);
    }
    return out;
}

// One check in progress: where it is, and the first problem found.
class Checker {
public:
    explicit Checker(std::string& error) : error_(error) {}

    [[nodiscard]] bool Scenario(const rapidjson::Value& scenario) {
        if (!scenario.IsObject()) return Fail("it is not an object with a \"steps\" array");
        for (const auto& member : scenario.GetObject()) {
            const std::string name = member.name.GetString();
            const StepMember* known = Find(Members(kScenario), name);
            if (known == nullptr) {
                return Fail("it has the unknown member \"" + name + "\" at the top level (a scenario may carry " +
                            Listed(Members(kScenario)) + ")");
            }
            if (known->shape == Shape::Steps) continue;  // checked last, once the rest is known to be right
            if (!CheckValue(member.value, name, known->shape)) return false;
        }
        const auto steps = scenario.FindMember("steps");
        if (steps == scenario.MemberEnd()) return Fail("it has no \"steps\" array");
        return CheckValue(steps->value, "steps", Shape::Steps);
    }

    [[nodiscard]] bool Steps(const rapidjson::Value& steps, const std::string& prefix) {
        for (rapidjson::SizeType i = 0; i < steps.Size(); ++i) {
            if (!OneStep(steps[i], prefix + std::to_string(i + 1))) return false;
        }
        return true;
    }

private:
    [[nodiscard]] bool Fail(std::string message) {
        error_ = std::move(message);
        return false;
    }

    static const StepMember* Find(StepMembers members, const std::string& name) {
        for (const StepMember& member : members) {
            if (name == member.name) return &member;
        }
        return nullptr;
    }

    [[nodiscard]] bool OneStep(const rapidjson::Value& step, const std::string& place) {
        if (!step.IsObject() || !step.HasMember("step") || !step["step"].IsString()) {
            return Fail("step " + place + " is not an object with a \"step\" kind");
        }
        const StepKind* kind = FindStepKind(step["step"].GetString());
        if (kind == nullptr) {
            return Fail("step " + place + " has the unknown kind \"" + std::string(step["step"].GetString()) +
                        "\" (the kinds are " + StepKindNames() + ")");
        }
        const std::string outer = where_;
        const std::string outerPlace = place_;
        where_ = "step " + place + " (" + kind->name + ")";
        place_ = place;
        const std::string aStep = (std::strchr("aeiou", kind->name[0]) != nullptr ? "an " : "a ") +
                                  std::string(kind->name) + " step";
        const std::string whose =
            kind->members.count == 0
                ? aStep + " carries only " + Listed(CommonStepMembers())
                : aStep + " may carry " + Listed(kind->members) + ", beside " + Listed(CommonStepMembers());
        const bool good = ObjectMembers(step, kind->members, CommonStepMembers(), false, "", whose);
        where_ = outer;
        place_ = outerPlace;
        return good;
    }

    // The members of object against own and common; open: other names are free.
    [[nodiscard]] bool ObjectMembers(const rapidjson::Value& object, StepMembers own, StepMembers common, bool open,
                                     const std::string& path, const std::string& whose) {
        for (const auto& member : object.GetObject()) {
            const std::string name = member.name.GetString();
            const StepMember* known = Find(own, name);
            if (known == nullptr) known = Find(common, name);
            if (known == nullptr) {
                if (open) continue;
                return Fail(where_ + " has the unknown member \"" + path + name + "\" (" + whose + ")");
            }
            if (!CheckValue(member.value, path + name, known->shape)) return false;
        }
        return true;
    }

    [[nodiscard]] bool WrongShape(const std::string& path, Shape shape) {
        const std::string member = "\"" + path + "\"";
        return Fail((where_.empty() ? "its " + member : where_ + ": " + member) + " must be " + ShapeWords(shape));
    }

    [[nodiscard]] bool CheckValue(const rapidjson::Value& value, const std::string& path, Shape shape) {
        switch (shape) {
            case Shape::Bool: return value.IsBool() || WrongShape(path, shape);
            case Shape::WholeNumber: return value.IsInt64() || WrongShape(path, shape);
            case Shape::String: return value.IsString() || WrongShape(path, shape);
            case Shape::Text: return IsText(value) || WrongShape(path, shape);
            case Shape::Strings: return AllStrings(value) || WrongShape(path, shape);
            case Shape::Array: return value.IsArray() || WrongShape(path, shape);
            case Shape::Object: return value.IsObject() || WrongShape(path, shape);
            case Shape::ScriptOrNull: return value.IsObject() || value.IsNull() || WrongShape(path, shape);
            case Shape::Request: return IsText(value) || AllStrings(value) || WrongShape(path, shape);
            case Shape::Pairs: return Pairs(value, path);
            case Shape::Steps: return value.IsArray() ? Steps(value, place_.empty() ? "" : place_ + ".")
                                                      : WrongShape(path, shape);
            case Shape::Expect:
                return value.IsObject() ? ObjectMembers(value, Members(kExpect), kNoMembers, true, path + ".", "")
                                        : WrongShape(path, shape);
            case Shape::SdkMessages: return SdkMessages(value, path);
            case Shape::SdkEach:
                return value.IsObject() ? ObjectMembers(value, Members(kSdkEach), kNoMembers, false, path + ".",
                                                        "\"" + path + "\" may carry " + Listed(Members(kSdkEach)))
                                        : WrongShape(path, shape);
        }
        return true;
    }

    [[nodiscard]] bool Pairs(const rapidjson::Value& value, const std::string& path) {
        if (!value.IsArray()) return WrongShape(path, Shape::Pairs);
        for (rapidjson::SizeType i = 0; i < value.Size(); ++i) {
            const rapidjson::Value& pair = value[i];
            if (!pair.IsArray() || pair.Size() != 2 || !IsText(pair[0]) || !IsText(pair[1])) {
                return Fail(where_ + ": \"" + path + "[" + std::to_string(i + 1) +
                            "]\" must be [name, value], two texts");
            }
        }
        return true;
    }

    [[nodiscard]] bool SdkMessages(const rapidjson::Value& value, const std::string& path) {
        if (!value.IsArray()) return WrongShape(path, Shape::SdkMessages);
        const std::string whose = "an \"" + path + "\" message may carry " + Listed(Members(kSdkMessage));
        for (rapidjson::SizeType i = 0; i < value.Size(); ++i) {
            const std::string here = path + "[" + std::to_string(i + 1) + "]";
            if (!value[i].IsObject()) return WrongShape(here, Shape::Object);
            if (!ObjectMembers(value[i], Members(kSdkMessage), kNoMembers, false, here + ".", whose)) return false;
        }
        return true;
    }

    std::string& error_;
    std::string where_;  // "step 3 (connect)", for messages; empty at the top level
    std::string place_;  // the step's place ("3", "2.1"); empty at the top level
};

}  // namespace

bool CheckScenario(const rapidjson::Value& scenario, std::string& error) { return Checker(error).Scenario(scenario); }

bool CheckSteps(const rapidjson::Value& steps, std::string& error) {
    Checker checker(error);
    return steps.IsArray() ? checker.Steps(steps, "") : (error = "the steps are not an array", false);
}

}  // namespace MOR::Host
