#include "storage/sdk_configuration_mirror.h"

#include "json/json_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using namespace Quellon::ZULDesktopSDK;

struct DecisionCase {
    bool sourceExists;
    std::string sourceBytes;
    bool targetExists;
    std::string targetBytes;
    bool reloadOwed;
    MirrorAction expected;
};

using namespace std::string_literals;  // "...\0..."s keeps the bytes after a NUL

// Each case's decision; the bytes are shown by their lengths, as they may hold NULs.
template <std::size_t N>
void ExpectDecisions(const DecisionCase (&cases)[N]) {
    for (const DecisionCase& c : cases) {
        EXPECT_EQ(DecideMirrorAction(c.sourceExists, c.sourceBytes, c.targetExists, c.targetBytes, c.reloadOwed),
                  c.expected)
            << "source " << c.sourceExists << " of " << c.sourceBytes.size() << " bytes, target " << c.targetExists
            << " of " << c.targetBytes.size() << " bytes, reload owed " << c.reloadOwed;
    }
}

TEST(DecideMirrorAction, CopiesDifferentBytesDeletesAnUnshippedMirrorAndOtherwiseDoesNothing) {
    const DecisionCase cases[] = {
        {false, "", false, "", false, MirrorAction::Nothing},
        {false, "", true, "A=1\n", false, MirrorAction::Delete},
        {false, "", true, "", false, MirrorAction::Delete},  // an empty mirror is still a mirror
        {true, "A=1\n", false, "", false, MirrorAction::Copy},
        {true, "A=1\n", true, "A=1\n", false, MirrorAction::Nothing},
        {true, "A=1\n", true, "A=2\n", false, MirrorAction::Copy},
        {true, "A=1\n", true, "A=1", false, MirrorAction::Copy},    // same start, other length
        {true, "A=1", true, "A=1\n", false, MirrorAction::Copy},
        {true, "a=1\n", true, "A=1\n", false, MirrorAction::Copy},  // bytes, not letters, are compared
        // An empty shipped file reads as a missing mirror reads: nothing to copy.
        {true, "", false, "", false, MirrorAction::Nothing},
        {true, "", true, "A=1\n", false, MirrorAction::Copy},
    };
    ExpectDecisions(cases);
}

TEST(DecideMirrorAction, ComparesEveryByteWithTheLengthsNotTextsThatEndAtANul) {
    const DecisionCase cases[] = {
        // UTF-16LE without a byte-order mark: a NUL after every ASCII letter.
        {true, "A\0=\0" "1\0\n\0"s, true, "A\0=\0" "2\0\n\0"s, false, MirrorAction::Copy},
        {true, "A\0=\0" "1\0\n\0"s, true, "A\0=\0" "1\0\n\0"s, false, MirrorAction::Nothing},
        {true, "A=1\0B=1\n"s, true, "A=1\0B=2\n"s, false, MirrorAction::Copy},  // they differ only after a NUL
        {true, "A=1\0"s, true, "A=1"s, false, MirrorAction::Copy},                 // or only by a NUL at the end
        {true, "\0"s, false, "", false, MirrorAction::Copy},                       // a NUL is a byte to mirror
        // A byte-order mark is a byte of the SDK's format like any other.
        {true, "\xEF\xBB\xBF" "A=1\n", true, "A=1\n", false, MirrorAction::Copy},
        {true, "A=1\n", true, "\xEF\xBB\xBF" "A=1\n", false, MirrorAction::Copy},
    };
    ExpectDecisions(cases);
}

TEST(DecideMirrorAction, AnOwedReloadIsRequestedWhereTheMirrorNeedsNothingElse) {
    const DecisionCase cases[] = {
        {true, "A=1\n", true, "A=1\n", true, MirrorAction::Request},  // the change was made, its request was not
        {false, "", false, "", true, MirrorAction::Request},            // the delete was made, its request was not
        {true, "", false, "", true, MirrorAction::Request},
        // A change that is still to make comes with its own request.
        {true, "A=2\n", true, "A=1\n", true, MirrorAction::Copy},
        {false, "", true, "A=1\n", true, MirrorAction::Delete},
    };
    ExpectDecisions(cases);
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
