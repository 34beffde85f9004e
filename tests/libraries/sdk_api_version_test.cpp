#include "libraries/sdk_api_version.h"

#include "../json/json_test_support.h"

#include <gtest/gtest.h>

namespace {

using namespace Quellon::ZULDesktopSDK;
using JsonTestSupport::Compact;
using JsonTestSupport::Parsed;

struct StampCase {
    const char* name;
    const char* request;  // null: a null handle
    const char* expected;
};

TEST(SdkApiVersionStamp, OnlyRequestsWithMembersAndNoElementsAreStamped) {
    const StampCase cases[] = {
        {"members", R"({"session_id": "s"})", R"({"_sdk_api_version":"5.3.4.0","session_id":"s"})"},
        {"earlier stamp replaced", R"({"_sdk_api_version": "1.0", "a": 1})", R"({"_sdk_api_version":"5.3.4.0","a":1})"},
        {"null request", nullptr, "null"},
        {"empty object", "{}", "{}"},
        {"array", "[1, 2]", "[1,2]"},
        {"string", R"("text")", R"("text")"},
    };
    for (const StampCase& c : cases) {
        SCOPED_TRACE(c.name);
        JsonValue request = c.request != nullptr ? Parsed(c.request) : JsonValue();
        StampSdkApiVersion(request);
        EXPECT_EQ(Compact(request), c.expected);
        EXPECT_EQ(request.IsNull(), c.request == nullptr);
    }
}

TEST(SdkApiVersionStamp, ANodeWithMembersAndElementsIsNotStamped) {
    JsonValue request;
    Member(request, "a") = JsonValue::FromNumber(1);
    Element(request, -1) = JsonValue::FromNumber(2);
    StampSdkApiVersion(request);
    EXPECT_FALSE(HasMember(request, kSdkApiVersionMember));
}

}  // namespace
