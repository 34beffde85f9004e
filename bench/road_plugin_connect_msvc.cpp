// The plug-in's Connect for the road benchmark, which holds the plug-in's code
// itself instead of loading the DLL: its address, taken in the plug-in's own
// ABI (compiled as its framework side is, cmake/ZulMsvcAbi.cmake), for the
// stand-in framework to call it as a host's framework would.
#include "connection/zul_connection.h"
#include "mor/framework_standin.h"

extern "C" MorStandInExport RoadPluginConnect() {
    return reinterpret_cast<MorStandInExport>(&MOR::ZULConnection::Connect);
}
