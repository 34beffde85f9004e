#include "standin_journal.h"

#include "standin_library.h"
#include "standin_utf8.h"

static volatile LONG g_detached;
static Buffer g_identity;          /* "library":..,"path":..,"pid":.. of every record */
static WCHAR* g_journalPath;       /* null: no journal */
static HANDLE g_journalMutex;      /* named after the journal, shared by every process */

void JournalBegin(Buffer* record, const char* call) {
    AppendText(record, "{\"call\":\"");
    AppendText(record, call);
    AppendText(record, "\",");
    Append(record, g_identity.data, g_identity.size);
    AppendText(record, ",\"tid\":");
    AppendUnsigned(record, GetCurrentThreadId());
    AppendText(record, g_detached ? ",\"afterDetach\":true" : ",\"afterDetach\":false");
}

void JournalText(Buffer* record, const char* name, const char* text) {
    AppendText(record, ",\"");
    AppendText(record, name);
    AppendText(record, "\":");
    if (text == NULL) {
        AppendText(record, "null");
        return;
    }
    {
        const SIZE_T size = TextLength(text);
        if (!AppendJsonString(record, text, size)) {
            AppendText(record, ",\"");
            AppendText(record, name);
            AppendText(record, "Hex\":\"");
            AppendHex(record, (const unsigned char*)text, size);
            AppendText(record, "\"");
        }
    }
}

void JournalFlag(Buffer* record, const char* name, int value) {
    AppendText(record, ",\"");
    AppendText(record, name);
    AppendText(record, value ? "\":true" : "\":false");
}

/* Ends the record and appends it as one line. Every writer, in every process,
 * holds the journal's named mutex while it opens, appends and closes, so lines
 * never interleave and a journal that a test removed is made afresh. */
void JournalEnd(Buffer* record) {
    HANDLE file;
    DWORD wait = WAIT_FAILED;
    AppendText(record, "}\n");
    if (record->failed || g_journalPath == NULL) {
        Release(record->data);
        return;
    }
    if (g_journalMutex != NULL) {
        wait = WaitForSingleObject(g_journalMutex, INFINITE);
    }
    file = CreateFileW(g_journalPath, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                       OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (file != INVALID_HANDLE_VALUE) {
        SIZE_T done = 0;
        while (done < record->size) {
            DWORD written = 0;
            const SIZE_T rest = record->size - done;
            const DWORD chunk = rest > 0x40000000u ? 0x40000000u : (DWORD)rest;
            if (!WriteFile(file, record->data + done, chunk, &written, NULL) || written == 0) {
                break;
            }
            done += written;
        }
        CloseHandle(file);
    }
    if (wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED) {
        ReleaseMutex(g_journalMutex);
    }
    Release(record->data);
}

int Journaling(void) { return g_journalPath != NULL; }

/* The journal's mutex is named after a hash of its path folded to upper case,
 * so that every process writing the same journal shares it. */
static HANDLE JournalMutex(const WCHAR* path) {
    static const WCHAR kPrefix[] = L"Local\\ZulSdkStandInJournal-";
    WCHAR name[sizeof(kPrefix) / sizeof(WCHAR) + 16];
    unsigned long long hash = 0xcbf29ce484222325ull;
    SIZE_T i;
    for (i = 0; path[i] != 0; ++i) {
        WCHAR c = path[i];
        if (c >= L'a' && c <= L'z') {
            c = (WCHAR)(c - L'a' + L'A');
        }
        if (c == L'/') {
            c = L'\\';
        }
        hash = (hash ^ (c & 0xFF)) * 0x100000001b3ull;
        hash = (hash ^ (c >> 8)) * 0x100000001b3ull;
    }
    for (i = 0; kPrefix[i] != 0; ++i) {
        name[i] = kPrefix[i];
    }
    {
        int d;
        for (d = 15; d >= 0; --d) {
            name[i++] = (WCHAR)kHexDigits[(hash >> (d * 4)) & 15];
        }
    }
    name[i] = 0;
    return CreateMutexW(NULL, FALSE, name);
}

/* "library":..,"path":..,"pid":.. for every record. */
static void BuildIdentity(HMODULE module) {
    DWORD capacity = MAX_PATH;
    WCHAR* path = NULL;
    DWORD units = 0;
    for (;;) {
        WCHAR* grown = (WCHAR*)Allocate(capacity * sizeof(WCHAR));
        Release(path);
        path = grown;
        if (path == NULL) {
            break;
        }
        units = GetModuleFileNameW(module, path, capacity);
        /* Too small a buffer leaves the name cut and, under Wine, unterminated. */
        if (units < capacity || capacity >= 32768) {
            break;
        }
        capacity *= 2;
    }
    AppendText(&g_identity, "\"library\":\"");
    AppendText(&g_identity, kStandInLibraryName);
    AppendText(&g_identity, "\",\"path\":");
    if (path != NULL && units > 0 && units < capacity) {
        const int bytes = WideCharToMultiByte(CP_UTF8, 0, path, (int)units, NULL, 0, NULL, NULL);
        char* utf8 = bytes > 0 ? (char*)Allocate((SIZE_T)bytes) : NULL;
        if (utf8 != NULL && WideCharToMultiByte(CP_UTF8, 0, path, (int)units, utf8, bytes, NULL, NULL) == bytes) {
            AppendJsonString(&g_identity, utf8, (SIZE_T)bytes);
        } else {
            AppendText(&g_identity, "null");
        }
        Release(utf8);
    } else {
        AppendText(&g_identity, "null");
    }
    Release(path);
    AppendText(&g_identity, ",\"pid\":");
    AppendUnsigned(&g_identity, GetCurrentProcessId());
}

void JournalOpen(HMODULE module, WCHAR* path) {
    BuildIdentity(module);
    g_journalPath = path;
    if (g_journalPath != NULL) {
        Buffer record = {0};
        g_journalMutex = JournalMutex(g_journalPath);
        JournalBegin(&record, "attach");
        JournalEnd(&record);
    }
}

void JournalDetach(int processExit) {
    if (Journaling()) {
        Buffer record = {0};
        JournalBegin(&record, "detach");
        JournalFlag(&record, "processExit", processExit);
        JournalEnd(&record);
    }
    InterlockedExchange(&g_detached, 1);
}

void JournalClose(void) {
    if (g_journalMutex != NULL) {
        CloseHandle(g_journalMutex);
        g_journalMutex = NULL;
    }
    Release(g_journalPath);
    g_journalPath = NULL;
    Release(g_identity.data);
    {
        Buffer empty = {0};
        g_identity = empty;
    }
}
