// The common base of every facet: a named group of analytics properties held in
// one JSON object, owned or borrowed, whose handle is guarded by a lock.
#pragma once

#include <cstddef>
#include <memory>

#include "base/recursive_lock.h"
#include "json/json_value.h"
#include "json/sdk_string.h"

namespace Quellon::ZULDesktopSDK::Facet {

class Core;

// Thread safety: the facet's own RecursiveLock guards the data handle pointer
// and ownership (SetData, MutableData, Data, Clear). The JSON object's contents
// are not guarded: SetValue, ToJson and MergeMembers work on them unlocked, so
// callers serialise changes to one facet's properties. A facet under
// construction or being destroyed is seen by no other thread and takes no lock.
// A facet whose lock is not valid, or whose wait fails, works unlocked.
// Lock order: a core's lock before the lock of a facet attached to it.
class Base {
public:
    // SetData(value, copy) on the new facet.
    explicit Base(JsonValue* value = nullptr, bool copy = false);
    // A deep copy of other's data, owned; never borrows. Its own lock.
    Base(const Base& other);
    // Takes other's data and ownership; other is left with none. Its own lock.
    Base(Base&& other) noexcept;
    // Releases this facet's data (if owned), then takes other's. Locks stay.
    Base& operator=(Base&& other) noexcept;
    Base& operator=(const Base&) = delete;
    // Releases owned data, never borrowed data.
    virtual ~Base();

    // Facets, which every event makes and destroys, live in blocks of the
    // thread's block cache (json/block_cache.h) rather than each on the heap.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;
    // Placement, which the forms above would hide otherwise.
    static void* operator new(std::size_t, void* where) noexcept { return where; }
    static void operator delete(void*, void*) noexcept {}

    // A deep copy of Data() with the members of extra added where absent
    // (extra is skipped unless IsTrue). The facet is not changed.
    virtual JsonValue ToJson(const JsonValue& extra) const;
    // The facet's name, which is also its key prefix; a static text.
    virtual const char* Name() const = 0;
    // A new facet of the same class, copy-constructed from this one; the caller owns it.
    [[nodiscard]] virtual Base* Clone() const = 0;
    // Removes every member whose key starts with Name() and "_"; the data
    // handle stays (it becomes null when its last member goes).
    virtual void Clear();

    // copy: a deep copy of *value replaces the data (a null value keeps
    // existing data; with no data yet it gives a null handle). Not copy:
    // the facet borrows value (may be null). Owned data that is replaced is
    // released; passing the facet's own data changes nothing.
    void SetData(JsonValue* value, bool copy);
    // The data handle, created (owned, null) when missing. Owned by the facet
    // or by the facet it borrows from; valid while that facet lives.
    [[nodiscard]] JsonValue* MutableData();
    // The data, or SharedNull when there is none; creates nothing.
    const JsonValue& Data() const;
    // A null value removes key; any other value is stored, moved in (pass an
    // lvalue to store a copy). A null key means "".
    void SetValue(const SdkString& key, JsonValue value);
    void SetValue(const char* key, JsonValue value);

    // Adds source's members to target: all of them when overwrite, else only
    // the absent ones. A null target becomes a copy of source. False when a
    // member was skipped because target already had it. source may be target
    // itself but must not lie inside target's tree.
    static bool MergeMembers(JsonValue& target, const JsonValue& source, bool overwrite);

protected:
    // The handle facet reads and writes (null when it has none), read under its
    // lock; a core compares it by identity. Owned as MutableData says.
    static const JsonValue* HandleOf(const Base& facet);
    // The facet's lock, owned by the facet.
    RecursiveLock* Lock() const { return &lock_; }
    // As MutableData, for a caller that already holds Lock().
    [[nodiscard]] JsonValue* MutableDataLocked();
    // The data becomes an owned deep copy of value (under the lock).
    void SetOwnedCopy(const JsonValue& value);
    // Owned data is handed over, leaving the facet's handle null (the handle
    // itself stays, so facets that borrow it need no re-pointing); borrowed
    // data is deep-copied and left as it is; no data gives null. Under the
    // lock, which also reads the handle in use into handle (as HandleOf).
    [[nodiscard]] JsonValue TakeOwnedOrCopyData(const JsonValue*& handle);
    // As TakeOwnedOrCopyData and HandleOf, for a facet that no other thread
    // can reach (one about to go); without the lock.
    [[nodiscard]] JsonValue TakeOwnedOrCopyDataUnlocked(const JsonValue*& handle);
    static const JsonValue* HandleOfUnlocked(const Base& facet) { return facet.data_; }
    // A facet that does not own its data borrows handle from now on (under its
    // lock); a facet that owns its data keeps it. LendToNewFacet is the same for
    // a facet that no other thread can reach yet, and takes no lock.
    static void LendTo(Base& borrower, JsonValue* handle);
    static void LendToNewFacet(Base& fresh, JsonValue* handle);

private:
    // Called with the lock held after the handle this facet uses has changed
    // to handle (null included), before owned data it replaced is released. A
    // core re-points the facets that borrow from it. While a facet is being
    // constructed or destroyed this is Base's, which does nothing.
    virtual void DataHandleChanged(JsonValue* handle) noexcept;
    // SetData without taking the lock.
    void SetDataUnlocked(JsonValue* value, bool copy);
    // The facet uses owned from now on, or borrowed when owned is null; data it
    // owned before is released after DataHandleChanged. The caller holds the
    // lock or is the only thread that can reach the facet.
    void Use(std::unique_ptr<JsonValue> owned, JsonValue* borrowed) noexcept;

    JsonValue* data_ = nullptr;          // the handle in use: owned_, a borrowed one, or null
    std::unique_ptr<JsonValue> owned_;   // set exactly when the facet owns data_
    mutable RecursiveLock lock_;
};

}  // namespace Quellon::ZULDesktopSDK::Facet
