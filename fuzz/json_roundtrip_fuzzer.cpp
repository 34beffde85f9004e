// libFuzzer's entry: any input that breaks the JSON round trip ends the run.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "json_roundtrip_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (const char* fault = Quellon::ZULDesktopSDK::JsonRoundTripFault(data, size)) {
        std::fprintf(stderr, "JSON round trip: %s\n", fault);
        std::abort();
    }
    return 0;
}
