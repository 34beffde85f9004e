// When a command's extra data travels as "_moreData".
#include "commands/internal/more_data.h"

#include "json/json_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Quellon::ZULDesktopSDK;

JsonValue Parsed(const char* text) {
    JsonValue value;
    static_cast<void>(ParseJsonText(text, value));
    return value;
}

TEST(MoreDataTest, TravelsOnlyWhenItHoldsMembersOrElements) {
    struct Case {
        const char* moreData;  // null: no extra data given
        bool travels;
    };
    const Case cases[] = {
        {nullptr, false},
        {"null", false},
        {"{}", false},
        {"[]", false},
        {"\"text\"", false},
        {"42", false},
        {"{\"hostSessionID\": \"h\"}", true},
        {"[1, 2]", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.moreData != nullptr ? c.moreData : "(none)");
        const JsonValue moreData = c.moreData != nullptr ? Parsed(c.moreData) : JsonValue();
        JsonValue request = Parsed("{\"session_id\": \"s\"}");
        AddMoreData(request, c.moreData != nullptr ? &moreData : nullptr);
        EXPECT_EQ(HasMember(request, "_moreData"), c.travels);
        EXPECT_EQ(Size(request), c.travels ? 2u : 1u) << "nothing else of the request changes";
        if (c.travels) {
            EXPECT_EQ(ToJsonText(FindMember(request, "_moreData")), ToJsonText(moreData));
        }
    }
}

TEST(MoreDataTest, TheRequestGetsADeepCopyAndKeepsAnEarlierMemberWhenNothingTravels) {
    JsonValue moreData = Parsed("{\"hostSessionID\": \"h\"}");
    JsonValue request;
    AddMoreData(request, &moreData);
    Member(moreData, "later") = JsonValue::FromText("x");
    EXPECT_FALSE(HasMember(FindMember(request, "_moreData"), "later")) << "a copy, not the caller's value";

    const JsonValue empty = Parsed("{}");
    AddMoreData(request, &empty);
    EXPECT_TRUE(HasMember(FindMember(request, "_moreData"), "hostSessionID")) << "empty extra data changes nothing";
}

}  // namespace
