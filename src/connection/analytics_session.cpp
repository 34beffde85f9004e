#include "connection/internal/analytics_session.h"

#include "commands/session_commands.h"
#include "facets/facet_keys.h"
#include "facets/named_facets.h"
#include "json/json_value.h"
#include "json/sdk_string.h"

namespace ZulPlugin {

namespace {

namespace Sdk = Quellon::ZULDesktopSDK;
namespace Keys = Quellon::ZULDesktopSDK::Facet::Keys;

// The host framework's identity, in the order it is set.
struct ProductProperty {
    const char* key;
    const char* value;
};
constexpr ProductProperty kProductIdentity[] = {
    {Keys::kProductLineName, "MOR"},
    {Keys::kProductReleaseId, "10"},
    {Keys::kProductMasterId, "{5E0C7A91-3B2F-4D68-9A1E-7C53E1D2F935}"},
    {Keys::kProductBuildId, "MOR10"},
    {Keys::kProductIdProvider, "upi1"},
};

}  // namespace

void StartAnalyticsSession(Sdk::CommandSenders& senders, ZulTextSink sink, void* context) noexcept {
    Sdk::SdkString sessionId;
    try {
        Sdk::Facet::Product product;
        for (const ProductProperty& property : kProductIdentity) {
            product.SetValue(Sdk::SdkString::FromCString(property.key), Sdk::JsonValue::FromText(property.value));
        }
        // Only the id matters to the framework: a failed start leaves it null, which the framework sees as empty.
        static_cast<void>(Sdk::Initialize(senders, product, sessionId));
    } catch (...) {
        return;  // an allocation failed: the framework's default string stays empty
    }
    // Outside the try: the sink is the framework's side, whose exceptions are not ours to catch.
    sink(context, ZulText{sessionId.CStr(), sessionId.Length()});
}

void EndAnalyticsSession(Sdk::CommandSenders& senders, ZulText sessionId) noexcept {
    try {
        Sdk::SdkString id;
        id.Assign(sessionId.bytes);
        static_cast<void>(Sdk::UnInitialize(senders, id));  // the framework is told nothing about the end of a session
    } catch (...) {
        // The framework is told nothing either way.
    }
}

}  // namespace ZulPlugin
