/*
 * Times how long a document is edited: StartEditing stores a tick count, and ToJson writes the
 * milliseconds since then into a copy of the data, so the facet's own data stays unchanged.
 */
#include "facets/content_facet.h"

#include "facets/facet_keys.h"
#include "facets/internal/tick_clock.h"

namespace Quellon::ZULDesktopSDK::Facet {

Content::Content() : Base(nullptr, false) {}

const char* Content::Name() const { return Keys::kContentName; }

Base* Content::Clone() const { return new Content(*this); }

const char* Content::TypeName() { return Keys::kContentName; }

std::int64_t Content::StartEditing() {
    editingStart_ = static_cast<std::int64_t>(TickCount64());
    return editingStart_;
}

JsonValue Content::ToJson(const JsonValue& extra) const {
    JsonValue result(Data());
    if (editingStart_ != -1) {
        const auto elapsed = static_cast<std::int64_t>(TickCount64() - static_cast<std::uint64_t>(editingStart_));
        Member(Member(result, Keys::kContentMeta), Keys::kDocumentEditingLengthMs) =
            JsonValue::FromNumber(static_cast<double>(elapsed));
    }
    // Merged last and only where absent: once the timer has written "content_meta", a
    // "content_meta" in extra is skipped whole.
    if (IsTrue(extra)) {
        MergeMembers(result, extra, false);
    }
    return result;
}

}  // namespace Quellon::ZULDesktopSDK::Facet
