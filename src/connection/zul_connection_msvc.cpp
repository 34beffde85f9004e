#include "connection/zul_connection.h"

#include "connection/internal/zul_connection_objects_msvc.h"

namespace MOR {

ZULConnectionStatusEnum ZULConnection::Connect(bool flag, const UTF8String& first, const UTF8String& second) {
    if (first.IsEmpty()) {
        return ZULConnectionStatusInvalidArgument;
    }
    ZULConnectionObjects* objects = ConnectionObjects();
    if (objects == nullptr) {
        return ZULConnectionStatusFailure;
    }
    return ZULConnector::Initialize(flag, first, second, &objects->factory, &objects->sessionManager);
}

void ZULConnection::Disconnect() {
    // Made if no Connect came before; the connector is told to let go either way.
    static_cast<void>(ConnectionObjects());
    ZULConnector::UnInitialize();
}

ZULConnection& ZULConnection::operator=(const ZULConnection&) { return *this; }
ZULConnection& ZULConnection::operator=(ZULConnection&&) { return *this; }

}  // namespace MOR
