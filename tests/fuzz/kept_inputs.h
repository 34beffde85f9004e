// Inputs kept for a fuzz target, compiled into the test (tests/fuzz/CMakeLists.txt).
#pragma once

#include <cstddef>

// One kept input: its file name and its bytes (static, size bytes long).
struct KeptInput {
    const char* name;
    const unsigned char* bytes;
    std::size_t size;
};

// The JSON fuzz target's seed corpus (fuzz/corpus/json) and findings (fuzz/replay/json).
extern const KeptInput kJsonSeeds[];
extern const std::size_t kJsonSeedsCount;
extern const KeptInput kJsonFindings[];
extern const std::size_t kJsonFindingsCount;
