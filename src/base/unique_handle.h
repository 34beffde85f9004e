// Owning wrappers for Win32 handles and buffers, one type per kind of handle,
// so that the type says what the invalid value is and how it is released.
#pragma once

#ifdef _WIN32

#include "base/windows_first.h"

#include <objbase.h>

#include <type_traits>
#include <utility>

namespace Quellon::ZULDesktopSDK {

// True when Traits declares kPointsToObject = true: its values are pointers to
// objects whose operations the wrapper forwards with ->.
template <typename Traits, typename = void>
struct PointsToObject : std::false_type {};
template <typename Traits>
struct PointsToObject<Traits, std::void_t<decltype(Traits::kPointsToObject)>>
    : std::bool_constant<Traits::kPointsToObject> {};

// Owns one value of Traits::Type; releases it with Traits::Close unless it
// equals Traits::Invalid(). Move-only. reset() keeps the thread's last error,
// so a wrapper can be released between a failing call and GetLastError.
template <typename Traits>
class UniqueAny {
public:
    using Type = typename Traits::Type;

    UniqueAny() noexcept : value_(Traits::Invalid()) {}
    explicit UniqueAny(Type value) noexcept : value_(value) {}
    ~UniqueAny() { reset(); }

    UniqueAny(UniqueAny&& other) noexcept : value_(other.release()) {}
    UniqueAny& operator=(UniqueAny&& other) noexcept {
        if (this != &other) {
            reset(other.release());
        }
        return *this;
    }
    UniqueAny(const UniqueAny&) = delete;
    UniqueAny& operator=(const UniqueAny&) = delete;

    [[nodiscard]] Type get() const noexcept { return value_; }
    [[nodiscard]] bool valid() const noexcept { return value_ != Traits::Invalid(); }
    [[nodiscard]] explicit operator bool() const noexcept { return valid(); }

    // The owned object, for wrappers of interface pointers (COM); it stays owned
    // by the wrapper. Not for handles, which have no members to reach.
    template <typename T = Traits, std::enable_if_t<PointsToObject<T>::value, int> = 0>
    Type operator->() const noexcept {
        return value_;
    }

    // Releases the owned value (if any) and takes ownership of value.
    void reset(Type value = Traits::Invalid()) noexcept {
        if (valid()) {
            const DWORD lastError = GetLastError();
            Traits::Close(value_);
            SetLastError(lastError);
        }
        value_ = value;
    }

    // Gives up ownership without releasing; the caller owns the result.
    [[nodiscard]] Type release() noexcept { return std::exchange(value_, Traits::Invalid()); }

    // Address of the empty slot, for APIs that return a handle through a pointer.
    [[nodiscard]] Type* put() noexcept {
        reset();
        return &value_;
    }

private:
    Type value_;
};

namespace HandleTraits {

struct Handle {  // kernel objects whose failure value is NULL (mutexes, processes, tokens)
    using Type = HANDLE;
    static Type Invalid() noexcept { return nullptr; }
    static void Close(Type h) noexcept { CloseHandle(h); }
};
struct File {  // CreateFileW: failure is INVALID_HANDLE_VALUE
    using Type = HANDLE;
    static Type Invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static void Close(Type h) noexcept { CloseHandle(h); }
};
struct Find {
    using Type = HANDLE;
    static Type Invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static void Close(Type h) noexcept { FindClose(h); }
};
struct Module {
    using Type = HMODULE;
    static Type Invalid() noexcept { return nullptr; }
    static void Close(Type h) noexcept { FreeLibrary(h); }
};
struct LocalMemory {
    using Type = HLOCAL;
    static Type Invalid() noexcept { return nullptr; }
    static void Close(Type h) noexcept { LocalFree(h); }
};
struct Sid {  // AllocateAndInitializeSid
    using Type = PSID;
    static Type Invalid() noexcept { return nullptr; }
    static void Close(Type h) noexcept { FreeSid(h); }
};
template <typename T>
struct LocalPointer {  // typed LocalFree buffers: ACLs, security descriptors, SID copies
    using Type = T;
    static Type Invalid() noexcept { return nullptr; }
    static void Close(Type h) noexcept { LocalFree(h); }
};
template <typename T>
struct CoTaskMemory {  // e.g. the text of SHGetKnownFolderPath
    using Type = T;
    static Type Invalid() noexcept { return nullptr; }
    static void Close(Type h) noexcept { CoTaskMemFree(h); }
};
template <typename Interface>
struct ComInterface {
    using Type = Interface*;
    static constexpr bool kPointsToObject = true;
    static Type Invalid() noexcept { return nullptr; }
    static void Close(Type h) noexcept { h->Release(); }
};

}  // namespace HandleTraits

using UniqueHandle = UniqueAny<HandleTraits::Handle>;
using UniqueFile = UniqueAny<HandleTraits::File>;
using UniqueFind = UniqueAny<HandleTraits::Find>;
using UniqueModule = UniqueAny<HandleTraits::Module>;
using UniqueLocalMemory = UniqueAny<HandleTraits::LocalMemory>;
using UniqueSid = UniqueAny<HandleTraits::Sid>;
template <typename T>
using UniqueLocalPtr = UniqueAny<HandleTraits::LocalPointer<T>>;
template <typename T>
using UniqueCoTaskMem = UniqueAny<HandleTraits::CoTaskMemory<T>>;
template <typename Interface>
using UniqueComPtr = UniqueAny<HandleTraits::ComInterface<Interface>>;

}  // namespace Quellon::ZULDesktopSDK

#endif  // _WIN32
