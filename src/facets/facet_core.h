// The core facet: one tracked event, its own properties ("type", "scope") and
// the facets attached to it, which live in the core's JSON object.
#pragma once

#include <array>
#include <memory>
#include <type_traits>

#include "facets/facet_base.h"
#include "facets/facet_keys.h"

namespace Quellon::ZULDesktopSDK::Facet {

// What Core::Facet does with a name. Any other value acts as Find.
enum class FacetMode : int { Find = 0, Create = 1, Remove = 2 };

// Owns its attached facets (one per name, in name order); each borrows the
// core's data handle, so their keys sit beside the core's own. Whenever the
// core's handle changes (SetData, MutableData, moves), every attached facet
// that does not own its data is re-pointed to the new one; facets that own
// their data (the clones in a copied core) keep it.
// Thread safety: Facet() runs under the core's lock, so attach, find and
// remove may race with each other. Copying, moving, destroying and ToJson
// expect no other thread to change the attached facets meanwhile; TakeJson, as
// destroying, expects no other thread to use the core or its facets at all.
class Core final : public Base {
public:
    explicit Core(JsonValue* value = nullptr, bool copy = false);
    // A deep copy: its own data and a clone of every attached facet (each clone
    // owns a copy of the data it saw). A source without data gives an empty core.
    Core(const Core& other);
    // Takes other's data and attached facets; other keeps none.
    Core(Core&& other) noexcept;
    // Releases this core's data, takes other's, and exchanges the attached
    // facets; those handed to other that borrowed then borrow other's (now
    // empty) data, and those that own their data keep it.
    Core& operator=(Core&& other) noexcept;
    Core& operator=(const Core&) = delete;
    // Destroys the attached facets in name order, then releases owned data once.
    ~Core() override;

    // The payload of a tracked event: the core's data, the members of attached
    // facets that own their data (where absent), extra's members (where
    // absent, when IsTrue), and "facets": the attached names, or null. Never null.
    JsonValue ToJson(const JsonValue& extra) const override;
    // The same payload, for a core that is about to go: data the core owns is
    // taken into the payload instead of copied, and the core is left without
    // data (its attached facets stay); borrowed data is copied and left alone.
    // extra must not lie inside the core's data. As destroying, it expects no
    // other thread to use the core or its facets meanwhile, and takes no lock.
    [[nodiscard]] JsonValue TakeJson(const JsonValue& extra) &&;
    // "core".
    const char* Name() const override;
    // A new Core copy-constructed from this one; the caller owns it.
    [[nodiscard]] Base* Clone() const override;

    // Sets "scope" to the letter of code 1..39; any other code gives "".
    void SetScope(int code);
    // The letter of code 1..39, a static text; null for any other code.
    [[nodiscard]] static const char* ScopeLetter(int code) noexcept;

    // Find: the attached facet of that name, or null. Create: that facet,
    // attached first (borrowing the core's data) when the name is one of the
    // ten named facets (exact bytes); null for other names. Remove: clears the
    // facet's keys from the data, destroys it and returns null. The result is
    // owned by the core and lives until removed or the core is destroyed.
    [[nodiscard]] Base* Facet(const char* name, FacetMode mode);

    // The attached facet of class Named, one of the ten named facets: as
    // Facet(Named::TypeName(), FacetMode::Create), typed. Never null: the
    // creation table makes an object of exactly that class for its name.
    template <typename Named>
    [[nodiscard]] Named& Attach();

private:
    // One slot per named facet, in name order (facet_creation.h); a facet is
    // attached when its slot is set.
    using FacetSlots = std::array<std::unique_ptr<Base>, Keys::kNamedFacetCount>;

    // Re-points the attached facets that borrow to the core's new handle.
    void DataHandleChanged(JsonValue* handle) noexcept override;
    // Destroys the attached facets in name order.
    void DestroyFacets() noexcept;
    // ToJson's steps after the core's own data (own: the core's handle, by
    // which the facets that share it are told apart) went into result; the
    // facets' handles are read under their locks when locked.
    JsonValue CompletePayload(JsonValue result, const JsonValue* own, const JsonValue& extra, bool locked) const;

    FacetSlots facets_;
};

template <typename Named>
Named& Core::Attach() {
    static_assert(std::is_base_of_v<Base, Named> && std::is_final_v<Named> && !std::is_same_v<Named, Core>,
                  "one of the ten named facets, whose name the creation table maps to its class");
    return static_cast<Named&>(*Facet(Named::TypeName(), FacetMode::Create));
}

}  // namespace Quellon::ZULDesktopSDK::Facet
