// Export macro of the framework API library mor_api-i.dll. The framework is
// built with MSVC, so its classes, and every class of a plug-in that it calls,
// are compiled for the Microsoft C++ ABI; the headers also compile with MinGW's
// g++, but only code built in that ABI may call what they declare.
#pragma once

#ifdef MOR_API_BUILDING
// The stand-in library lists its exports in its module-definition file, the
// one list that its linker reads.
#define MOR_API
#else
#define MOR_API __declspec(dllimport)
#endif
