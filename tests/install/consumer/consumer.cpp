// A host built by MinGW's g++ (the Itanium C++ ABI): it reaches the plug-in's
// exports by their Microsoft C++ ABI names through libZULConnection.dll.a.
// Disconnect takes and returns nothing, the same call in either ABI; Connect
// takes the framework's classes, which only code of that ABI can make.
#include "connection/zul_connection.h"

// The name is quoted for the assembler, which takes "?" for an operator otherwise.
extern "C" void ZulDisconnect() __asm__("\"?Disconnect@ZULConnection@MOR@@SAXXZ\"");

int main() {
    ZulDisconnect();
    return 0;
}
