/* The stand-in's script: the JSON file that ZUL_SDK_STANDIN_SCRIPT names,
 * read again on every call, with the initialisation status and the answers
 * for this library's commands. */
#pragma once

#include "standin_answers.h"

/* Reads the script at path (taken over; null: no script) from now on. */
void ScriptOpen(WCHAR* path);
/* Releases the script and its path. */
void ScriptClose(void);
/* 1 while there is a script. */
int Scripting(void);

/* What a failed parse leaves for the journal, written after the lock is released. */
typedef struct ScriptProblem {
    const char* message;
    SIZE_T offset;
} ScriptProblem;

/* Journals problem, if it holds one, as a "scriptError" record. */
void ReportScriptProblem(const ScriptProblem* problem);

/* What one "ProcessMessage" call answers. */
typedef struct Selected {
    int fromScript;
    int kind;
    char* answer;
    DWORD sleepMs;
} Selected;

/* The script's answer for command (an ANSWER_BYTES answer copied with
 * NewAnswer), or fromScript 0 when the script has none. The script's problem,
 * if any, is left in problem for the caller to journal after its own record,
 * so that the journal keeps the order of the calls. */
Selected SelectAnswer(const char* command, ScriptProblem* problem);

/* The scripted initialisation status, 0 without a script; a problem of the
 * script is journaled. */
LONG ScriptedStatus(void);
