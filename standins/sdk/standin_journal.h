/* The stand-in's journal: one JSON object per line for every call, appended
 * to the file that ZUL_SDK_STANDIN_JOURNAL names, by every process that loads
 * a stand-in with it. */
#pragma once

#include "standin_buffer.h"

/* Journals into path (taken over; null: no journal) for the library loaded
 * as module, and records "attach". */
void JournalOpen(HMODULE module, WCHAR* path);
/* Records "detach"; every record after it says "afterDetach". */
void JournalDetach(int processExit);
/* Releases what JournalOpen made; nothing is journaled afterwards. */
void JournalClose(void);

/* 1 while there is a journal. */
int Journaling(void);

/* One record: JournalBegin, its members, then JournalEnd, which appends it as
 * one line and releases record's data. Without a journal nothing is written. */
void JournalBegin(Buffer* record, const char* call);
/* A text member, null for a null pointer; ill-formed text also gets its bytes
 * in hex under name + "Hex", so that a test can recover it exactly. */
void JournalText(Buffer* record, const char* name, const char* text);
void JournalFlag(Buffer* record, const char* name, int value);
void JournalEnd(Buffer* record);
