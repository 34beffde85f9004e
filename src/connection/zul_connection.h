// The plug-in's whole exported surface. A host loads ZULConnection.dll and finds
// these functions under their full qualified (mangled) names.
#pragma once

#include "mor/utf8_string.h"
#include "mor/zul_connector.h"

#ifdef ZULCONNECTION_BUILDING
#define ZULCONNECTION_API __declspec(dllexport)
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
    // framework's connector. An empty first text returns 1 and registers nothing;
    // otherwise the connector's status is returned unchanged.
    [[nodiscard]] ZULCONNECTION_API static ZULConnectionStatusEnum Connect(bool flag, const UTF8String& first,
                                                             const UTF8String& second);
    // Tells the connector to let go. Ends no session and unloads nothing.
    ZULCONNECTION_API static void Disconnect();

    // The class has no data: both return the object unchanged.
    ZULCONNECTION_API ZULConnection& operator=(const ZULConnection& other);
    ZULCONNECTION_API ZULConnection& operator=(ZULConnection&& other);
};

}  // namespace MOR
