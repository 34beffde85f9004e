#include "storage/internal/sdk_configuration_mirror.h"

#include "json/json_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using namespace Quellon::ZULDesktopSDK;

struct DecisionCase {
    bool sourceExists;
    const char* sourceText;
    bool targetExists;
    const char* targetText;
    MirrorAction expected;
};

TEST(DecideMirrorAction, CopiesDifferentTextsDeletesAnUnshippedMirrorAndOtherwiseDoesNothing) {
    const DecisionCase cases[] = {
        {false, "", false, "", MirrorAction::Nothing},
        {false, "", true, "A=1\n", MirrorAction::Delete},
        {false, "", true, "", MirrorAction::Delete},  // an empty mirror is still a mirror
        {true, "A=1\n", false, "", MirrorAction::Copy},
        {true, "A=1\n", true, "A=1\n", MirrorAction::Nothing},
        {true, "A=1\n", true, "A=2\n", MirrorAction::Copy},
        {true, "A=1\n", true, "A=1", MirrorAction::Copy},    // same start, other length
        {true, "A=1", true, "A=1\n", MirrorAction::Copy},
        {true, "a=1\n", true, "A=1\n", MirrorAction::Copy},  // bytes, not letters, are compared
        // An empty shipped file reads as a missing mirror reads: nothing to copy.
        {true, "", false, "", MirrorAction::Nothing},
        {true, "", true, "A=1\n", MirrorAction::Copy},
    };
    for (const DecisionCase& c : cases) {
        EXPECT_EQ(DecideMirrorAction(c.sourceExists, c.sourceText, c.targetExists, c.targetText), c.expected)
            << "source " << c.sourceExists << " '" << c.sourceText << "', target " << c.targetExists << " '"
            << c.targetText << "'";
    }
}

struct ReloadTextCase {
    std::uint32_t processId;
    const char* expected;
};

TEST(ReloadRequestText, IsSixLinesInKeyOrderWithThePidAsAnIntegerAndNoFinalLineBreak) {
    const ReloadTextCase cases[] = {
        {4711,
         "{\n    \"_command\": \"InternalMessage\",\n    \"_msg\": \"ReloadConfig\",\n    \"_pid\": 4711,\n"
         "    \"reset\": true\n}"},
        {0,
         "{\n    \"_command\": \"InternalMessage\",\n    \"_msg\": \"ReloadConfig\",\n    \"_pid\": 0,\n"
         "    \"reset\": true\n}"},
        {4294967295u,
         "{\n    \"_command\": \"InternalMessage\",\n    \"_msg\": \"ReloadConfig\",\n    \"_pid\": 4294967295,\n"
         "    \"reset\": true\n}"},
    };
    for (const ReloadTextCase& c : cases) {
        EXPECT_EQ(ReloadRequestText(c.processId), c.expected) << c.processId;
    }
}

TEST(ReloadRequest, HoldsTheFourMembersWithTheirTypes) {
    const JsonValue request = ReloadRequest(4711);
    EXPECT_EQ(Type(FindMember(request, "_command")), JsonType::String);
    EXPECT_EQ(Text(FindMember(request, "_command")).ToStdString(), "InternalMessage");
    EXPECT_EQ(Type(FindMember(request, "_msg")), JsonType::String);
    EXPECT_EQ(Text(FindMember(request, "_msg")).ToStdString(), "ReloadConfig");
    EXPECT_EQ(Type(FindMember(request, "_pid")), JsonType::Number);
    EXPECT_EQ(AsInt64(FindMember(request, "_pid")), 4711);
    EXPECT_EQ(Type(FindMember(request, "reset")), JsonType::Boolean);
    EXPECT_TRUE(IsTrue(FindMember(request, "reset")));
    EXPECT_EQ(MemberNames(request).size(), 4u);
}

}  // namespace
