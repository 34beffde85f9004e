// What the stand-in's framework classes, compiled for the Microsoft C++ ABI with
// no C++ library, reach of its state, which is MinGW-built code (the record,
// the answers, the pair lists, the heap): plain functions and plain data only.
// Every function is noexcept; one that runs out of memory ends the process,
// as befits a test double.
#pragma once

#include <stddef.h>

extern "C" {

// Blocks for the framework's objects and texts, never null. A block goes back
// through MorStateRelease, or through the Microsoft ABI's operator delete
// (src/framework_api/msvc_runtime_win32.cpp), which frees the same way.
void* MorStateAllocate(size_t size) noexcept;
void MorStateRelease(void* block) noexcept;

// The pair list of a NameValuePairSetW: pairs in order, duplicates, empty and
// null names kept as given, values never null.
struct MorStatePairs;
MorStatePairs* MorStatePairsNew() noexcept;
MorStatePairs* MorStatePairsCopy(const MorStatePairs* pairs) noexcept;
void MorStatePairsAssign(MorStatePairs* to, const MorStatePairs* from) noexcept;
void MorStatePairsFree(MorStatePairs* pairs) noexcept;
size_t MorStatePairsSize(const MorStatePairs* pairs) noexcept;
// Pair index; the texts stay valid until the list changes. False when there is none.
bool MorStatePairsAt(const MorStatePairs* pairs, size_t index, const wchar_t** name, const wchar_t** value) noexcept;
// A null value is stored as "".
void MorStatePairsAdd(MorStatePairs* pairs, const wchar_t* name, const wchar_t* value) noexcept;
void MorStatePairsClear(MorStatePairs* pairs) noexcept;

// The connector's calls, recorded with the texts' Value() (null kept as null)
// and answered from the settings; the registered objects are kept as addresses.
int MorStateInitialize(bool flag, const char* first, const char* second, void* factory, void* sessionManager) noexcept;
void MorStateUnInitialize() noexcept;
// One of the three text queries (a MorStandInConnectorCallKind); sink gets the
// answer (null for a null setting) while the record is held, and must not call back.
typedef void (*MorStateTextSink)(void* context, const char* text);
void MorStateQuery(int kind, MorStateTextSink sink, void* context) noexcept;
bool MorStateIsInProcess() noexcept;

// The host's own listeners: kept until the next reset, which destroys each
// with destroy(listener) and then forgets how many were destroyed before.
void MorStateKeepForeignListener(void* listener, void (*destroy)(void* listener)) noexcept;
// A foreign listener's destructor reports itself here.
void MorStateForeignListenerDestroyed() noexcept;

}  // extern "C"
