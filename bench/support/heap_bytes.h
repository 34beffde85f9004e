// The bytes a program holds from the heap, counted by wrapping malloc,
// calloc, realloc and free (programs linked with zul_bench_heap_bytes only;
// operator new goes through malloc there). A block counts with the bytes the
// heap hands out for it (malloc_usable_size natively, _msize on Windows),
// without the heap's own headers. Exact while one thread allocates.
#pragma once

#include <cstddef>

namespace Quellon::ZULDesktopSDK::Bench {

// The bytes and blocks held now.
std::size_t HeapBytesInUse();
std::size_t HeapBlocksInUse();
// The most bytes held at once since the last ResetHeapBytesPeak (or the start).
std::size_t HeapBytesPeak();
// Starts a new peak from what is held now.
void ResetHeapBytesPeak();

}  // namespace Quellon::ZULDesktopSDK::Bench
