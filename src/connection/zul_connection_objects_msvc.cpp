#include "connection/internal/zul_connection_objects_msvc.h"

#include "connection/internal/framework_side_msvc.h"
#include "mor/zul_connector.h"

namespace MOR {

namespace {

// Static storage without a constructor: nothing here runs at library load.
alignas(ZULConnectionObjects) unsigned char storage[sizeof(ZULConnectionObjects)];
// Set by Create under the boundary's lock; read once the boundary answered that the objects are ready.
ZULConnectionObjects* objects = nullptr;

void Create(void* where) { objects = new (where, ZulPlugin::FrameworkSide::InPlace{}) ZULConnectionObjects; }

void Destroy(void*) {
    objects->~ZULConnectionObjects();
    objects = nullptr;
}

}  // namespace

ZULConnectionObjects::~ZULConnectionObjects() { ZULConnector::UnInitialize(); }

ZULConnectionObjects* ConnectionObjects() {
    return ZulConnectionObjectsReady(&Create, &Destroy, storage) ? objects : nullptr;
}

}  // namespace MOR
