// What code compiled for the Microsoft C++ ABI without a C++ library asks of a
// runtime, under the names it calls, for the DLLs that link such code with
// MinGW's: deleting destructors call operator delete (plain and sized), and a
// vtable with a pure function holds _purecall. The blocks those deletes free
// come from this DLL's own operator new (through the allocation functions the
// MinGW side hands that code), so they go back to it.
#include <cstddef>
#include <cstdlib>
#include <new>

void MsvcOperatorDelete(void* block) noexcept __asm__("\"??3@YAXPEAX@Z\"");
void MsvcOperatorDelete(void* block) noexcept { ::operator delete(block); }

// The size is not needed: every block was allocated whole by operator new.
void MsvcSizedOperatorDelete(void* block, std::size_t size) noexcept __asm__("\"??3@YAXPEAX_K@Z\"");
void MsvcSizedOperatorDelete(void* block, std::size_t) noexcept { ::operator delete(block); }

// Only a caller's bug reaches a pure function through a vtable (an object used
// while it is constructed or destroyed): the process ends.
extern "C" void MsvcPureCall() __asm__("_purecall");
extern "C" void MsvcPureCall() { std::abort(); }
