/*
 * zuldep.dll: the library that the imports-dep variant of the stand-in
 * imports, for the tests of where the loader takes an SDK library's own
 * imports from. With ZULDEP_REFUSES its DllMain refuses to attach, so that a
 * library whose loader picked that copy fails to load.
 */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#ifndef ZULDEP_REFUSES
#define ZULDEP_REFUSES 0
#endif

__declspec(dllexport) int ZulDepAnswer(void) { return 0; }

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    (void)instance;
    (void)reserved;
    return (reason == DLL_PROCESS_ATTACH && ZULDEP_REFUSES) ? FALSE : TRUE;
}
