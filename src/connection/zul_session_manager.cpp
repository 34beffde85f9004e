#include "connection/zul_session_manager.h"

#include "commands/session_commands.h"
#include "facets/facet_keys.h"
#include "facets/named_facets.h"
#include "json/json_value.h"
#include "json/sdk_string.h"

namespace MOR {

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

ZULSessionManager::~ZULSessionManager() = default;

UTF8String ZULSessionManager::StartSession() {
    Sdk::Facet::Product product;
    for (const ProductProperty& property : kProductIdentity) {
        product.SetValue(Sdk::SdkString::FromCString(property.key), Sdk::JsonValue::FromText(property.value));
    }
    Sdk::SdkString sessionId;
    // Only the id matters to the framework: a failed start leaves it null, which the framework sees as empty.
    static_cast<void>(Sdk::Initialize(product, sessionId));
    return UTF8String(sessionId.CStr());
}

void ZULSessionManager::EndSession(const UTF8String& sessionId) {
    Sdk::SdkString id;
    id.Assign(sessionId.Value());
    static_cast<void>(Sdk::UnInitialize(id));  // the framework is told nothing about the end of a session
}

}  // namespace MOR
