#include "connection/zul_connection_objects.h"

#include "mor/zul_connector.h"

namespace MOR {

ZULConnectionObjects::~ZULConnectionObjects() { ZULConnector::UnInitialize(); }

ZULConnectionObjects& ConnectionObjects() {
    static ZULConnectionObjects objects;
    return objects;
}

}  // namespace MOR
