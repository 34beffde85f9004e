// The plug-in's whole exported surface. A host loads ZULConnection.dll and finds
// these members under their Microsoft C++ ABI (MSVC-decorated) names, as a host
// and framework built with MSVC call them; the framework's own classes
// (mor_api-i.dll) must be of that ABI too.
#pragma once

#include "mor/utf8_string.h"
#include "mor/zul_connector.h"

#ifdef ZULCONNECTION_BUILDING
// The plug-in lists its four exports in ZULConnection.def, the one list that
// the linker and the import libraries read.
#define ZULCONNECTION_API
#else
#define ZULCONNECTION_API __declspec(dllimport)
#endif

namespace MOR {

class ZULConnection {
public:
    ZULConnection() = default;
    ZULConnection(const ZULConnection&) = default;
    ZULConnection(ZULConnection&&) = default;
    ~ZULConnection() = default;

    // Registers the plug-in's listener factory and session manager with the
    // framework's connector. An empty first text returns 1 and registers
    // nothing; 2 when the plug-in itself could not get ready; otherwise the
    // connector's status is returned unchanged.
    [[nodiscard]] ZULCONNECTION_API static ZULConnectionStatusEnum Connect(bool flag, const UTF8String& first,
                                                                         const UTF8String& second);
    // Tells the connector to let go. Ends no session and unloads nothing.
    ZULCONNECTION_API static void Disconnect();

    // The class has no data: both return the object unchanged.
    ZULCONNECTION_API ZULConnection& operator=(const ZULConnection& other);
    ZULCONNECTION_API ZULConnection& operator=(ZULConnection&& other);
};

}  // namespace MOR
