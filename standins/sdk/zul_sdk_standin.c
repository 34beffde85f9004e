/*
 * A scriptable stand-in for one SDK library. The build compiles this file
 * once per library, with ZUL_SDK_LIBRARY naming it (ZulSDKCore, ZulSDKUI or
 * BeaconCore), so that its exports carry the library's suffix, e.g.
 * ProcessMessage_ZulSDKCore. The ZUL_SDK_EXPORT_* switches leave entry points
 * out, for the variants that lack one; ZUL_SDK_IMPORTS_DEP makes the
 * initialisation call into zuldep.dll, for the variant whose own import the
 * loader must find.
 *
 * Environment, read when the library is loaded:
 *   ZUL_SDK_STANDIN_JOURNAL  file that receives one JSON object per line per call
 *   ZUL_SDK_STANDIN_SCRIPT   JSON file with the answers, re-read on every call
 *
 * Written in C against kernel32 only, with every buffer on the process heap:
 * a host's static destructors may call in after this library's own
 * DLL_PROCESS_DETACH at process exit, when a C++ runtime's statics would
 * already be gone. Nothing here is released at process exit for that reason.
 */
#include "standin_answers.h"
#include "standin_journal.h"
#include "standin_library.h"
#include "standin_script.h"

#ifndef ZUL_SDK_LIBRARY
#error "ZUL_SDK_LIBRARY must name the library, e.g. ZulSDKCore"
#endif
#ifndef ZUL_SDK_EXPORT_INITIALIZE
#define ZUL_SDK_EXPORT_INITIALIZE 1
#endif
#ifndef ZUL_SDK_EXPORT_INITIALIZE_EX
#define ZUL_SDK_EXPORT_INITIALIZE_EX 1
#endif
#ifndef ZUL_SDK_EXPORT_FINALIZE
#define ZUL_SDK_EXPORT_FINALIZE 1
#endif
#ifndef ZUL_SDK_EXPORT_PROCESS_MESSAGE
#define ZUL_SDK_EXPORT_PROCESS_MESSAGE 1
#endif
#ifndef ZUL_SDK_EXPORT_FREE_MESSAGE
#define ZUL_SDK_EXPORT_FREE_MESSAGE 1
#endif

#define ZUL_JOIN_(base, library) base##_##library
#define ZUL_JOIN(base, library) ZUL_JOIN_(base, library)
#define ZUL_ENTRY(base) ZUL_JOIN(base, ZUL_SDK_LIBRARY)
#define ZUL_TEXT_(x) #x
#define ZUL_TEXT(x) ZUL_TEXT_(x)
#define ZUL_LIBRARY_NAME ZUL_TEXT(ZUL_SDK_LIBRARY)

#define ZUL_EXPORT __declspec(dllexport)

#ifndef ZUL_SDK_IMPORTS_DEP
#define ZUL_SDK_IMPORTS_DEP 0
#endif
#if ZUL_SDK_IMPORTS_DEP
/* zuldep.dll (zuldep.c): 0. */
__declspec(dllimport) int ZulDepAnswer(void);
#endif

const char kStandInLibraryName[] = ZUL_LIBRARY_NAME;

/* ----------------------------------------------------------- entry points */

static LONG RecordedStatus(const char* call, int hasArgument, const char* argument) {
    LONG status;
    if (Journaling()) {
        Buffer record = {0};
        JournalBegin(&record, call);
        if (hasArgument) {
            JournalText(&record, "argument", argument);
        }
        JournalEnd(&record);
    }
    status = ScriptedStatus();
#if ZUL_SDK_IMPORTS_DEP
    status += ZulDepAnswer();
#endif
    return status;
}

#if ZUL_SDK_EXPORT_INITIALIZE
/* "Initialize": the scripted initialisation status (0 without a script). */
ZUL_EXPORT int ZUL_ENTRY(Initialize)(void) {
    const DWORD lastError = GetLastError();
    const LONG status = RecordedStatus("Initialize", 0, NULL);
    SetLastError(lastError);
    return (int)status;
}
#endif

#if ZUL_SDK_EXPORT_INITIALIZE_EX
/* "InitializeEx": as "Initialize"; the argument is only recorded. */
ZUL_EXPORT int ZUL_ENTRY(InitializeEx)(const char* argument) {
    const DWORD lastError = GetLastError();
    const LONG status = RecordedStatus("InitializeEx", 1, argument);
    SetLastError(lastError);
    return (int)status;
}
#endif

#if ZUL_SDK_EXPORT_FINALIZE
/* "Finalize": recorded; always 0. */
ZUL_EXPORT int ZUL_ENTRY(Finalize)(void) {
    const DWORD lastError = GetLastError();
    if (Journaling()) {
        Buffer record = {0};
        JournalBegin(&record, "Finalize");
        JournalEnd(&record);
    }
    SetLastError(lastError);
    return 0;
}
#endif

#if ZUL_SDK_EXPORT_PROCESS_MESSAGE
/* "ProcessMessage": the scripted answer for the command, else the default
 * one. The caller hands the answer back to "FreeMessage". The record, with
 * the answer as the caller will read it (up to its first NUL), is written
 * before a scripted sleep, so that a slow call is in the journal while it waits. */
ZUL_EXPORT const char* ZUL_ENTRY(ProcessMessage)(const char* command, const char* request) {
    const DWORD lastError = GetLastError();
    Selected selected = {0, ANSWER_DEFAULT, NULL, 0};
    ScriptProblem problem = {NULL, 0};
    if (Scripting()) {
        selected = SelectAnswer(command, &problem);
    }
    if (selected.kind == ANSWER_DEFAULT) {
        selected.answer = DefaultAnswer(command);
    }
    if (Journaling()) {
        Buffer record = {0};
        JournalBegin(&record, "ProcessMessage");
        JournalText(&record, "command", command);
        JournalText(&record, "request", request);
        JournalText(&record, "answer", selected.answer);
        JournalEnd(&record);
    }
    ReportScriptProblem(&problem);
    if (selected.sleepMs > 0) {
        Sleep(selected.sleepMs);
    }
    SetLastError(lastError);
    return selected.answer;
}
#endif

#if ZUL_SDK_EXPORT_FREE_MESSAGE
/* "FreeMessage": releases an answer of "ProcessMessage"; null and pointers
 * that are not such an answer are recorded and left alone. Telling them apart
 * reads the 16 bytes before the pointer, so it must point into readable memory. */
ZUL_EXPORT void ZUL_ENTRY(FreeMessage)(const char* answer) {
    const DWORD lastError = GetLastError();
    const int known = FreeAnswer(answer);
    if (Journaling()) {
        Buffer record = {0};
        JournalBegin(&record, "FreeMessage");
        JournalFlag(&record, "pointerNull", answer == NULL);
        JournalFlag(&record, "known", known);
        JournalEnd(&record);
    }
    SetLastError(lastError);
}
#endif

/* --------------------------------------------------------------- loading */

/* A copy of the environment variable's value as a full path, or null. */
static WCHAR* PathFromEnvironment(const WCHAR* name) {
    WCHAR* value;
    WCHAR* full;
    DWORD units = GetEnvironmentVariableW(name, NULL, 0);
    DWORD got;
    if (units <= 1) {
        return NULL;
    }
    value = (WCHAR*)Allocate(units * sizeof(WCHAR));
    if (value == NULL) {
        return NULL;
    }
    got = GetEnvironmentVariableW(name, value, units);
    if (got == 0 || got >= units) {
        Release(value);
        return NULL;
    }
    units = GetFullPathNameW(value, 0, NULL, NULL);
    full = units ? (WCHAR*)Allocate(units * sizeof(WCHAR)) : NULL;
    if (full == NULL) {
        return value;
    }
    got = GetFullPathNameW(value, units, full, NULL);
    if (got == 0 || got >= units) {
        Release(full);
        return value;
    }
    Release(value);
    return full;
}

static void Attach(HMODULE module) {
    WCHAR* journal = PathFromEnvironment(L"ZUL_SDK_STANDIN_JOURNAL");
    ScriptOpen(PathFromEnvironment(L"ZUL_SDK_STANDIN_SCRIPT"));
    JournalOpen(module, journal);
}

static void Detach(int processExit) {
    JournalDetach(processExit);
    if (processExit) {
        return;  /* later calls from other modules' teardown still find everything */
    }
    ScriptClose();
    JournalClose();
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        DisableThreadLibraryCalls(instance);
        Attach(instance);
    } else if (reason == DLL_PROCESS_DETACH) {
        Detach(reserved != NULL);
    }
    return TRUE;
}

