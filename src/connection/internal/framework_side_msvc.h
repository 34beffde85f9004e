// What the plug-in's objects on the framework's side use in place of a C++
// library: they are compiled for the Microsoft C++ ABI without one (see
// cmake/ZulMsvcAbi.cmake), and everything they hand on goes through the narrow
// interface (framework_boundary.h).
#pragma once

#include "connection/internal/framework_boundary.h"
#include "mor/utf16_string.h"
#include "mor/utf8_string.h"

#include <stddef.h>

namespace ZulPlugin::FrameworkSide {

// new (BoundaryHeap{}) T(...): a T in memory of the plug-in's heap behind the
// boundary, or null (nothing constructed) when there is none; a deleting
// destructor gives it back.
struct BoundaryHeap {};

// new (where, InPlace{}) T(...): a T in storage the caller holds.
struct InPlace {};

// The framework's texts in the narrow interface's form, pointing into them.
ZulText TextOf(const MOR::UTF8String& text);
ZulUtf16Text TextOf(const MOR::UTF16String& text);

// A framework object made when first needed, in storage of the holder's own,
// and destroyed with the holder. Not thread-safe.
template <typename T>
class Late {
public:
    Late() = default;
    ~Late() { Reset(); }
    Late(const Late&) = delete;
    Late& operator=(const Late&) = delete;

    // Destroys any earlier object and makes one from what make() returns
    // (copy elision: the result is made in place).
    template <typename Make>
    T& MakeWith(Make make);
    // Null until made.
    T* Get() { return object_; }
    void Reset() {
        if (object_ != nullptr) {
            object_->~T();
            object_ = nullptr;
        }
    }

private:
    alignas(T) unsigned char storage_[sizeof(T)];
    T* object_ = nullptr;
};

}  // namespace ZulPlugin::FrameworkSide

inline void* operator new(size_t size, ZulPlugin::FrameworkSide::BoundaryHeap) noexcept { return ZulBoundaryAllocate(size); }
inline void operator delete(void* block, ZulPlugin::FrameworkSide::BoundaryHeap) noexcept { ZulBoundaryFree(block); }
inline void* operator new(size_t, void* where, ZulPlugin::FrameworkSide::InPlace) noexcept { return where; }
inline void operator delete(void*, void*, ZulPlugin::FrameworkSide::InPlace) noexcept {}

template <typename T>
template <typename Make>
T& ZulPlugin::FrameworkSide::Late<T>::MakeWith(Make make) {
    Reset();
    object_ = new (storage_, InPlace{}) T(make());
    return *object_;
}
