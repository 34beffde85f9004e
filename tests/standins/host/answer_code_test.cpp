// The return code the account shows for an answer is the one the plug-in's
// own sender reads from it.
#include "answer_code.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using MOR::Host::ReturnCodeOfAnswer;
using MOR::Host::Text;

struct AnswerCase {
    std::optional<std::string> answer;  // nullopt: a null pointer
    int code;
};

TEST(AnswerCodeTest, EachAnswerGivesTheCodeThePluginReads) {
    const AnswerCase cases[] = {
        {std::string(R"({"_returnCode": 0, "session_id": "s-1"})"), 0},
        {std::string(R"({"_returnCode": 5})"), 5},
        {std::string(R"({"_returnCode": -7})"), -7},
        {std::string(R"({"_returnCode": 12.9})"), 12},
        // A code that is not a number reads as 0; a missing one, or no usable answer, as 2.
        {std::string(R"({"_returnCode": "5"})"), 0},
        {std::string(R"({"_returnCode": null})"), 0},
        {std::string(R"({"session_id": "s-6"})"), 2},
        {std::string(""), 2},
        {std::string(R"({"_returnCode": 0, "session_id": )"), 2},
        {std::string("[1, 2]"), 2},
        {std::nullopt, 2},
    };
    for (const AnswerCase& c : cases) {
        const Text answer = c.answer ? Text{false, *c.answer} : Text{true, {}};
        EXPECT_EQ(ReturnCodeOfAnswer(answer), c.code) << (c.answer ? *c.answer : "(null)");
    }
}

}  // namespace
