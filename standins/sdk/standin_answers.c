#include "standin_answers.h"

#include "standin_buffer.h"

static volatile LONG g_sessionCounter;

/* Every answer buffer starts with this header, so that FreeMessage can tell
 * its own buffers from anything else it is handed. */
typedef struct AnswerHeader {
    DWORD magic;
    DWORD reserved;
    ULONGLONG size;
} AnswerHeader;

#define ZUL_ANSWER_MAGIC 0x5A554C41u

char* NewAnswer(const char* bytes, SIZE_T size) {
    AnswerHeader* header = (AnswerHeader*)Allocate(sizeof(AnswerHeader) + size + 1);
    char* text;
    if (header == NULL) {
        return NULL;
    }
    header->magic = ZUL_ANSWER_MAGIC;
    header->reserved = 0;
    header->size = size;
    text = (char*)(header + 1);
    CopyBytes(text, bytes, size);
    text[size] = '\0';
    return text;
}

/* A fresh id in the form of a GUID: process id, a per-library counter and the
 * performance counter, so that ids differ across calls and processes. */
static void AppendSessionId(Buffer* buffer) {
    LARGE_INTEGER ticks;
    const unsigned long long pid = GetCurrentProcessId();
    const unsigned long long count = (unsigned long)InterlockedIncrement(&g_sessionCounter);
    unsigned long long clock;
    QueryPerformanceCounter(&ticks);
    clock = (unsigned long long)ticks.QuadPart;
    AppendHexNumber(buffer, pid, 8);
    AppendText(buffer, "-");
    AppendHexNumber(buffer, count >> 16, 4);
    AppendText(buffer, "-");
    AppendHexNumber(buffer, count, 4);
    AppendText(buffer, "-");
    AppendHexNumber(buffer, clock >> 48, 4);
    AppendText(buffer, "-");
    AppendHexNumber(buffer, clock, 12);
}

static int IsInitializeCommand(const char* command) {
    static const char kInitialize[] = "Initialize";
    return command != NULL && TextLength(command) == sizeof(kInitialize) - 1 &&
           SameBytes(command, kInitialize, sizeof(kInitialize) - 1);
}

char* DefaultAnswer(const char* command) {
    static const char kPlain[] = "{\"_returnCode\": 0}";
    Buffer buffer = {0};
    char* answer;
    if (!IsInitializeCommand(command)) {
        return NewAnswer(kPlain, sizeof(kPlain) - 1);
    }
    AppendText(&buffer, "{\"_returnCode\": 0, \"session_id\": \"");
    AppendSessionId(&buffer);
    AppendText(&buffer, "\"}");
    answer = buffer.failed ? NULL : NewAnswer(buffer.data, buffer.size);
    Release(buffer.data);
    return answer;
}

int FreeAnswer(const char* answer) {
    if (answer != NULL) {
        AnswerHeader* header = (AnswerHeader*)answer - 1;
        if (header->magic == ZUL_ANSWER_MAGIC) {
            header->magic = 0;
            Release(header);
            return 1;
        }
    }
    return 0;
}
