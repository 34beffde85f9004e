#include "connection/zul_connection.h"

#include "connection/zul_connection_objects.h"

namespace MOR {

ZULConnectionStatusEnum ZULConnection::Connect(bool flag, const UTF8String& first, const UTF8String& second) {
    if (first.IsEmpty()) {
        return ZULConnectionStatusInvalidArgument;
    }
    ZULConnectionObjects& objects = ConnectionObjects();
    return ZULConnector::Initialize(flag, first, second, &objects.factory, &objects.sessionManager);
}

void ZULConnection::Disconnect() {
    ConnectionObjects();
    ZULConnector::UnInitialize();
}

ZULConnection& ZULConnection::operator=(const ZULConnection&) { return *this; }
ZULConnection& ZULConnection::operator=(ZULConnection&&) { return *this; }

}  // namespace MOR
