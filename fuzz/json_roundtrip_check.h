// The JSON round trip that the fuzz target checks and the tests replay.
//
// Parse, write, parse: the second parse must succeed and give the first value,
// with ill-formed UTF-8 repaired as the writer repairs it, and writing the
// second value again must give a text that reads back as it.
//
// Numbers: the writer's text reads back as the same double only where the
// parser rounds correctly. With its default flags RapidJSON parses in "normal
// precision", a few units in the last place off for long or large numbers, so
// numbers are held to a bound of 8 units in the last place instead of exact equality.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Quellon::ZULDesktopSDK {

// Null when the input holds the round trip (an input that does not parse holds
// it trivially); otherwise what went wrong, a static text.
[[nodiscard]] const char* JsonRoundTripFault(const std::uint8_t* data, std::size_t size);

}  // namespace Quellon::ZULDesktopSDK
