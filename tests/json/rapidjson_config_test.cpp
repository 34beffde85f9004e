#include "json/internal/rapidjson_config.h"

#include <gtest/gtest.h>

#include <type_traits>

namespace {

namespace rj = Quellon::ZULDesktopSDK::JsonDetail::rapidjson;
using Quellon::ZULDesktopSDK::JsonDetail::RapidJsonAssertion;

TEST(RapidJsonConfig, FailedAssertionThrowsInsteadOfAborting) {
    rj::StringBuffer buffer;
    rj::Writer<rj::StringBuffer> writer(buffer);
    EXPECT_THROW(writer.EndObject(), RapidJsonAssertion);
}

TEST(RapidJsonConfig, AssertionInAFunctionDeclaredNoexceptUpstreamStillReachesTheCaller) {
    // Copy-assignment is noexcept in RapidJSON 1.1 and asserts against self-assignment.
    static_assert(!std::is_nothrow_assignable<rj::Value&, rj::Value&>::value, "noexcept must be off");
    rj::Value value(1);
    rj::Value& alias = value;
    EXPECT_THROW(value = alias, RapidJsonAssertion);
}

TEST(RapidJsonConfig, LivesInThePrivateNamespace) {
    EXPECT_TRUE((std::is_same<rj::Document::AllocatorType, rj::MemoryPoolAllocator<>>::value));
    EXPECT_STREQ(RAPIDJSON_STRINGIFY(RAPIDJSON_NAMESPACE), "Quellon::ZULDesktopSDK::JsonDetail::rapidjson");
}

}  // namespace
