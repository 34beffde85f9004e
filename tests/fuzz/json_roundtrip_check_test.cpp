#include "json_roundtrip_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "kept_inputs.h"

namespace {

using Quellon::ZULDesktopSDK::JsonRoundTripFault;

const char* FaultOf(const std::string& text) {
    return JsonRoundTripFault(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

void ExpectEveryInputHolds(const KeptInput* inputs, std::size_t count) {
    ASSERT_GT(count, 0u) << "no kept inputs were compiled in";
    for (std::size_t i = 0; i < count; ++i) {
        const char* fault = JsonRoundTripFault(inputs[i].bytes, inputs[i].size);
        EXPECT_EQ(fault, nullptr) << inputs[i].name << ": " << fault;
    }
}

TEST(JsonRoundTripReplay, EveryFindingHoldsTheRoundTrip) { ExpectEveryInputHolds(kJsonFindings, kJsonFindingsCount); }

TEST(JsonRoundTripReplay, EverySeedHoldsTheRoundTrip) { ExpectEveryInputHolds(kJsonSeeds, kJsonSeedsCount); }

TEST(JsonRoundTripCheck, InputThatDoesNotParseHoldsTrivially) {
    for (const char* text : {"", "{", "[1,]", "\xEF\xBB\xBF{}"}) {
        EXPECT_EQ(FaultOf(text), nullptr) << text;
    }
}

}  // namespace
