/*
 * Checks the owning wrappers for COM pointers and Windows handles: which of them forward
 * operator->, that a moved COM pointer is released once, and that closing a handle leaves the
 * thread's last error as it was. The COM tests wrap a stack object that starts with one reference
 * and merely counts, so its count can still be read after the wrapper has let go. The last test
 * closes a real event.
 */
#include "base/unique_handle.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <utility>

namespace {

using namespace Quellon::ZULDesktopSDK;

// A COM object of our own that counts its references, so that a test sees
// what the wrapper does with it.
class CountingObject : public IUnknown {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    // Does not delete at zero, since the tests keep the object on the stack.
    ULONG STDMETHODCALLTYPE Release() override { return --references; }
    // Not part of IUnknown: reached only through operator->.
    int Poke() { return ++pokes; }

    ULONG references = 1;
    int pokes = 0;
};

template <typename Wrapper, typename = void>
struct HasArrow : std::false_type {};
// Chosen only if operator-> can be called on a const wrapper; otherwise substitution fails and the
// primary template answers false.
template <typename Wrapper>
struct HasArrow<Wrapper, std::void_t<decltype(std::declval<const Wrapper&>().operator->())>> : std::true_type {};

TEST(UniqueHandle, ArrowReachesTheObjectOfAComPointerOnly) {
    static_assert(HasArrow<UniqueComPtr<CountingObject>>::value, "COM pointers forward ->");
    static_assert(!HasArrow<UniqueHandle>::value, "a kernel handle has no members");
    static_assert(!HasArrow<UniqueFile>::value, "a file handle has no members");
    static_assert(!HasArrow<UniqueModule>::value, "a module handle has no members");
    CountingObject object;
    {
        const UniqueComPtr<CountingObject> pointer(&object);
        EXPECT_EQ(pointer->Poke(), 1);
        EXPECT_EQ(pointer->Poke(), 2);
        EXPECT_EQ(object.references, 1u) << "-> takes no reference of its own";
    }
    EXPECT_EQ(object.references, 0u) << "the wrapper releases its one reference";
}

TEST(UniqueHandle, MovedComPointerIsReleasedOnceByItsLastOwner) {
    CountingObject object;
    UniqueComPtr<CountingObject> first(&object);
    UniqueComPtr<CountingObject> second(std::move(first));
    EXPECT_FALSE(first.valid());
    EXPECT_EQ(second->Poke(), 1);
    second.reset();
    // A second release would have wrapped the unsigned count round to its largest value.
    EXPECT_EQ(object.references, 0u);
    EXPECT_FALSE(second.valid());
}

TEST(UniqueHandle, ResetKeepsTheLastError) {
    UniqueHandle event(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    ASSERT_TRUE(event.valid());
    SetLastError(ERROR_FILE_NOT_FOUND);
    event.reset();
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(event.valid());
}

}  // namespace
