// A host built in the Microsoft ABI: it calls the exported members through
// the header, so its link needs ZULConnection.lib to resolve both imports.
#include "connection/zul_connection.h"

extern "C" __declspec(dllimport) void ExitProcess(unsigned int code);

extern "C" void ConsumerMain() {
    const auto connect = &MOR::ZULConnection::Connect;
    MOR::ZULConnection::Disconnect();
    ExitProcess(connect != nullptr ? 0 : 1);
}
