// The one way in to RapidJSON: include this instead of any RapidJSON header.
// It keeps RapidJSON in a namespace of our own, so that a host linking its own
// copy never clashes with ours, and turns RapidJSON's assertions into an
// exception that the JSON text boundary catches instead of a silent assert.
#pragma once

#ifdef RAPIDJSON_RAPIDJSON_H_
#error "json/internal/rapidjson_config.h must come before every RapidJSON header"
#endif

#include <cstddef>
#include <exception>

#include "json/internal/rapidjson_allocators.h"

namespace Quellon::ZULDesktopSDK::JsonDetail {

// Thrown by the assertion hook; never leaves ToJsonText or ParseJsonText.
class RapidJsonAssertion : public std::exception {
public:
    explicit RapidJsonAssertion(const char* expression) noexcept : expression_(expression) {}
    // The failed condition as written in RapidJSON; a static string.
    const char* what() const noexcept override { return expression_; }

private:
    const char* expression_;
};

// Throws RapidJsonAssertion for the failed condition (a static string).
[[noreturn]] void RapidJsonAssertionFailed(const char* expression);

}  // namespace Quellon::ZULDesktopSDK::JsonDetail

#define RAPIDJSON_NAMESPACE Quellon::ZULDesktopSDK::JsonDetail::rapidjson
#define RAPIDJSON_NAMESPACE_BEGIN \
    namespace Quellon {           \
    namespace ZULDesktopSDK {     \
    namespace JsonDetail {        \
    namespace rapidjson {
#define RAPIDJSON_NAMESPACE_END \
    }                           \
    }                           \
    }                           \
    }

#define RAPIDJSON_ASSERT(x) \
    ((x) ? static_cast<void>(0) : ::Quellon::ZULDesktopSDK::JsonDetail::RapidJsonAssertionFailed(#x))
// RapidJSON 1.1 asserts inside functions it declares noexcept, where a throw
// would end the host process. Without noexcept the throw reaches our boundary.
// Later versions route those assertions through RAPIDJSON_NOEXCEPT_ASSERT; it
// gets the same hook, which is safe because nothing is noexcept any more.
#define RAPIDJSON_ASSERT_THROWS
#define RAPIDJSON_HAS_CXX11_NOEXCEPT 0
#define RAPIDJSON_NOEXCEPT_ASSERT(x) RAPIDJSON_ASSERT(x)

#include <rapidjson/document.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

namespace Quellon::ZULDesktopSDK::JsonDetail {

// RapidJSON's defaults allocate with CrtAllocator, which answers an exhausted
// heap with null: the conversions' pools, documents and writers name
// HeapAllocator or ParseStackAllocator (json/internal/rapidjson_allocators.h) instead.
// A pool of values in chunks from the heap, of 64 KiB unless a value needs more.
using Pool = rapidjson::MemoryPoolAllocator<HeapAllocator>;
constexpr std::size_t kPoolChunkBytes = 64 * 1024;
// A document of UTF-8 values in such a pool: the benchmarks' and tests'
// reference (ParseJsonText builds its tree straight from the reader's events).
using Document = rapidjson::GenericDocument<rapidjson::UTF8<>, Pool, HeapAllocator>;
// The writer settings of every conversion: UTF-8 in, ASCII out, four-space
// indentation (the indent is set where a writer is made). ToJsonText uses them
// with an output and a level stack of its own; this plain form, over
// RapidJSON's default buffer, is the benchmarks' and tests' reference.
using TextWriter = rapidjson::PrettyWriter<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::ASCII<>>;

}  // namespace Quellon::ZULDesktopSDK::JsonDetail
