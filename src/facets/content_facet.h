// The content facet: a document's properties and how long it has been edited.
#pragma once

#include <cstdint>

#include "facets/facet_base.h"

namespace Quellon::ZULDesktopSDK::Facet {

// Thread safety as Base; the timer is a plain field, set by StartEditing.
class Content final : public Base {
public:
    // No data, timer not started.
    Content();
    // Copies the data (owned) and the start time.
    Content(const Content& other) = default;
    // "content".
    const char* Name() const override;
    // A new Content copy-constructed from this one; the caller owns it.
    [[nodiscard]] Base* Clone() const override;
    // The same text as Name(), for Core::Facet.
    static const char* TypeName();

    // Starts (or restarts) the timer at TickCount64() and returns that time.
    std::int64_t StartEditing();
    // As Base::ToJson, and once started, "content_meta" gets
    // "document_editing_length_ms": the milliseconds since the start, replacing
    // an earlier value and keeping the other members of "content_meta".
    JsonValue ToJson(const JsonValue& extra) const override;

private:
    std::int64_t editingStart_ = -1;  // -1: not started
};

}  // namespace Quellon::ZULDesktopSDK::Facet
