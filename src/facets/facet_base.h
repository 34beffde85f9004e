// The common base of every facet: a named group of analytics properties held in
// one JSON object, owned or borrowed, whose handle is guarded by a lock.
#pragma once

#include <memory>

#include "base/recursive_lock.h"
#include "json/json_value.h"
#include "json/sdk_string.h"

namespace Quellon::ZULDesktopSDK::Facet {

class Core;

// Thread safety: the facet's own RecursiveLock guards the data handle pointer
// and ownership (SetData, MutableData, Data, Clear, destruction). The JSON
// object's contents are not guarded: SetValue, ToJson and MergeMembers work on
// them unlocked, so callers serialise changes to one facet's properties.
// A facet whose lock could not be created, or whose wait fails, works unlocked.
// Lock order: a core's lock before the lock of a facet attached to it.
class Base {
public:
    // Creates the lock (without throwing; null when that fails), then SetData(value, copy).
    explicit Base(JsonValue* value = nullptr, bool copy = false);
    // A deep copy of other's data, owned; never borrows. Its own lock.
    Base(const Base& other);
    // Takes other's data and ownership; other is left with none. Its own lock.
    Base(Base&& other) noexcept;
    // Releases this facet's data (if owned), then takes other's. Locks stay.
    Base& operator=(Base&& other) noexcept;
    Base& operator=(const Base&) = delete;
    // SetData(nullptr, false): releases owned data, never borrowed data.
    virtual ~Base();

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
    // A null value removes key; any other value is stored as a deep copy.
    void SetValue(const SdkString& key, const JsonValue& value);

    // Adds source's members to target: all of them when overwrite, else only
    // the absent ones. A null target becomes a copy of source. False when a
    // member was skipped because target already had it.
    static bool MergeMembers(JsonValue& target, const JsonValue& source, bool overwrite);

protected:
    // The handle the facet reads and writes (null when it has none), read under
    // the lock; Core compares it by identity. Owned as MutableData says.
    const JsonValue* DataHandle() const;
    // The facet's lock, owned by the facet; null when it could not be created.
    RecursiveLock* Lock() const { return lock_.get(); }

private:
    friend class Core;
    // Releases owned data; the caller holds the lock.
    void ReleaseOwnedData() noexcept;

    JsonValue* data_ = nullptr;             // null until first needed
    bool ownsData_ = false;                 // false when borrowed from a core
    std::unique_ptr<RecursiveLock> lock_;  // null if its allocation failed
};

}  // namespace Quellon::ZULDesktopSDK::Facet
