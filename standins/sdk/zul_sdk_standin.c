/*
 * A scriptable stand-in for one SDK library. The build compiles this file
 * once per library, with ZUL_SDK_LIBRARY naming it (ZulSDKCore, ZulSDKUI or
 * BeaconCore), so that its exports carry the library's suffix, e.g.
 * ProcessMessage_ZulSDKCore. The ZUL_SDK_EXPORT_* switches leave entry points
 * out, for the variants that lack one.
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
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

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

/* ---------------------------------------------------------------- memory */

static void* Allocate(SIZE_T size) { return HeapAlloc(GetProcessHeap(), 0, size ? size : 1); }
static void Release(void* block) {
    if (block != NULL) {
        HeapFree(GetProcessHeap(), 0, block);
    }
}

static void CopyBytes(void* target, const void* source, SIZE_T size) {
    unsigned char* t = (unsigned char*)target;
    const unsigned char* s = (const unsigned char*)source;
    while (size-- > 0) {
        *t++ = *s++;
    }
}

static int SameBytes(const void* a, const void* b, SIZE_T size) {
    const unsigned char* x = (const unsigned char*)a;
    const unsigned char* y = (const unsigned char*)b;
    SIZE_T i;
    for (i = 0; i < size; ++i) {
        if (x[i] != y[i]) {
            return 0;
        }
    }
    return 1;
}

static SIZE_T TextLength(const char* text) {
    SIZE_T n = 0;
    while (text[n] != '\0') {
        ++n;
    }
    return n;
}

/* A growing byte buffer; a failed growth marks it failed and drops what follows. */
typedef struct Buffer {
    char* data;
    SIZE_T size;
    SIZE_T capacity;
    int failed;
} Buffer;

static void BufferReserve(Buffer* buffer, SIZE_T more) {
    SIZE_T wanted;
    char* grown;
    if (buffer->failed || buffer->size + more <= buffer->capacity) {
        return;
    }
    if (more > ((SIZE_T)-1) / 4 - buffer->size) {
        buffer->failed = 1;
        return;
    }
    wanted = buffer->capacity ? buffer->capacity : 256;
    while (wanted < buffer->size + more) {
        wanted *= 2;
    }
    grown = buffer->data ? (char*)HeapReAlloc(GetProcessHeap(), 0, buffer->data, wanted) : (char*)Allocate(wanted);
    if (grown == NULL) {
        buffer->failed = 1;
        return;
    }
    buffer->data = grown;
    buffer->capacity = wanted;
}

static void Append(Buffer* buffer, const void* bytes, SIZE_T size) {
    BufferReserve(buffer, size);
    if (!buffer->failed) {
        CopyBytes(buffer->data + buffer->size, bytes, size);
        buffer->size += size;
    }
}

static void AppendText(Buffer* buffer, const char* text) { Append(buffer, text, TextLength(text)); }

static void AppendUnsigned(Buffer* buffer, unsigned long long value) {
    char digits[24];
    int n = 0;
    do {
        digits[sizeof(digits) - 1 - n++] = (char)('0' + value % 10);
        value /= 10;
    } while (value != 0);
    Append(buffer, digits + sizeof(digits) - n, (SIZE_T)n);
}

static const char kHexDigits[] = "0123456789abcdef";

static void AppendHex(Buffer* buffer, const unsigned char* bytes, SIZE_T size) {
    SIZE_T i;
    BufferReserve(buffer, size * 2);
    for (i = 0; i < size && !buffer->failed; ++i) {
        buffer->data[buffer->size++] = kHexDigits[bytes[i] >> 4];
        buffer->data[buffer->size++] = kHexDigits[bytes[i] & 15];
    }
}

static void AppendHexNumber(Buffer* buffer, unsigned long long value, int digits) {
    while (digits-- > 0) {
        char digit = kHexDigits[(value >> (digits * 4)) & 15];
        Append(buffer, &digit, 1);
    }
}

/* Length of the well-formed UTF-8 sequence at text, or 0 when it is ill-formed. */
static SIZE_T Utf8SequenceLength(const unsigned char* text, SIZE_T available) {
    const unsigned char lead = text[0];
    SIZE_T length, i;
    unsigned long codePoint;
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
    } else {
        return 0;
    }
    if (available < length) {
        return 0;
    }
    for (i = 1; i < length; ++i) {
        if ((text[i] & 0xC0) != 0x80) {
            return 0;
        }
        codePoint = (codePoint << 6) | (text[i] & 0x3F);
    }
    if ((length == 3 && (codePoint < 0x800 || (codePoint >= 0xD800 && codePoint <= 0xDFFF))) ||
        (length == 4 && (codePoint < 0x10000 || codePoint > 0x10FFFF))) {
        return 0;
    }
    return length;
}

/* Appends text as a JSON string. Ill-formed UTF-8 becomes U+FFFD; the result
 * says whether the text was well-formed, so that callers add its exact bytes. */
static int AppendJsonString(Buffer* buffer, const char* text, SIZE_T size) {
    const unsigned char* bytes = (const unsigned char*)text;
    SIZE_T i = 0;
    int wellFormed = 1;
    AppendText(buffer, "\"");
    while (i < size) {
        const unsigned char c = bytes[i];
        SIZE_T length;
        if (c == '"' || c == '\\') {
            char escaped[2] = {'\\', (char)c};
            Append(buffer, escaped, 2);
            ++i;
            continue;
        }
        if (c < 0x20 || c == 0x7F) {
            AppendText(buffer, "\\u00");
            AppendHexNumber(buffer, c, 2);
            ++i;
            continue;
        }
        length = Utf8SequenceLength(bytes + i, size - i);
        if (length == 0) {
            AppendText(buffer, "\\ufffd");
            wellFormed = 0;
            ++i;
            continue;
        }
        Append(buffer, bytes + i, length);
        i += length;
    }
    AppendText(buffer, "\"");
    return wellFormed;
}

/* ----------------------------------------------------------------- state */

static HMODULE g_module;
static volatile LONG g_detached;
static Buffer g_identity;          /* "library":..,"path":..,"pid":.. of every record */
static WCHAR* g_journalPath;       /* null: no journal */
static HANDLE g_journalMutex;      /* named after the journal, shared by every process */
static WCHAR* g_scriptPath;        /* null: no script */
static SRWLOCK g_scriptLock = SRWLOCK_INIT;
static volatile LONG g_sessionCounter;

/* --------------------------------------------------------------- journal */

static void JournalBegin(Buffer* record, const char* call) {
    AppendText(record, "{\"call\":\"");
    AppendText(record, call);
    AppendText(record, "\",");
    Append(record, g_identity.data, g_identity.size);
    AppendText(record, ",\"tid\":");
    AppendUnsigned(record, GetCurrentThreadId());
    AppendText(record, g_detached ? ",\"afterDetach\":true" : ",\"afterDetach\":false");
}

/* A text member, null for a null pointer; ill-formed text also gets its bytes
 * in hex under name + "Hex", so that a test can recover it exactly. */
static void JournalText(Buffer* record, const char* name, const char* text) {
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

static void JournalFlag(Buffer* record, const char* name, int value) {
    AppendText(record, ",\"");
    AppendText(record, name);
    AppendText(record, value ? "\":true" : "\":false");
}

/* Ends the record and appends it as one line. Every writer, in every process,
 * holds the journal's named mutex while it opens, appends and closes, so lines
 * never interleave and a journal that a test removed is made afresh. */
static void JournalEnd(Buffer* record) {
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

static int Journaling(void) { return g_journalPath != NULL; }

/* ------------------------------------------------------------ JSON reader */

/* Nodes of a parsed script live in one arena, released together. */
typedef struct ArenaBlock {
    struct ArenaBlock* next;
    SIZE_T used;
    SIZE_T capacity;
} ArenaBlock;

typedef struct Arena {
    ArenaBlock* blocks;
} Arena;

static void* ArenaAllocate(Arena* arena, SIZE_T size) {
    const SIZE_T header = (sizeof(ArenaBlock) + 15) & ~(SIZE_T)15;
    ArenaBlock* block = arena->blocks;
    size = (size + 15) & ~(SIZE_T)15;
    if (block == NULL || block->capacity - block->used < size) {
        const SIZE_T capacity = size > 65536 ? size : 65536;
        block = (ArenaBlock*)Allocate(header + capacity);
        if (block == NULL) {
            return NULL;
        }
        block->used = 0;
        block->capacity = capacity;
        block->next = arena->blocks;
        arena->blocks = block;
    }
    block->used += size;
    return (char*)block + header + block->used - size;
}

static void ArenaRelease(Arena* arena) {
    while (arena->blocks != NULL) {
        ArenaBlock* next = arena->blocks->next;
        Release(arena->blocks);
        arena->blocks = next;
    }
}

enum { JSON_NULL, JSON_FALSE, JSON_TRUE, JSON_NUMBER, JSON_STRING, JSON_ARRAY, JSON_OBJECT };

typedef struct JsonNode {
    int type;
    const char* source;        /* the value's own text in the script */
    SIZE_T sourceSize;
    char* text;                /* JSON_STRING: the decoded bytes */
    SIZE_T textSize;
    int isInteger;             /* JSON_NUMBER without fraction or exponent, in range */
    long long integer;
    const char* key;           /* as a member: its decoded name */
    SIZE_T keySize;
    struct JsonNode* first;    /* members or elements */
    struct JsonNode* next;
} JsonNode;

typedef struct Parser {
    const char* start;
    const char* at;
    const char* end;
    Arena* arena;
    const char* error;
    SIZE_T errorOffset;
} Parser;

enum { kMaxScriptDepth = 256 };

static int Fail(Parser* parser, const char* message) {
    if (parser->error == NULL) {
        parser->error = message;
        parser->errorOffset = (SIZE_T)(parser->at - parser->start);
    }
    return 0;
}

static void SkipSpace(Parser* parser) {
    while (parser->at < parser->end &&
           (*parser->at == ' ' || *parser->at == '\t' || *parser->at == '\n' || *parser->at == '\r')) {
        ++parser->at;
    }
}

static int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

static int ReadHex4(Parser* parser, unsigned long* value) {
    int i;
    *value = 0;
    if (parser->end - parser->at < 4) {
        return Fail(parser, "short \\u escape");
    }
    for (i = 0; i < 4; ++i) {
        const int digit = HexValue(parser->at[i]);
        if (digit < 0) {
            return Fail(parser, "bad \\u escape");
        }
        *value = (*value << 4) | (unsigned long)digit;
    }
    parser->at += 4;
    return 1;
}

/* Decodes the string at the opening quote into the arena. Bytes other than
 * escapes are taken as they stand, so a script may hold any bytes but control
 * characters; a lone surrogate escape is refused (hex answers give those). */
static int ParseString(Parser* parser, char** text, SIZE_T* size) {
    const char* scan;
    SIZE_T bound = 0;
    char* out;
    SIZE_T n = 0;
    ++parser->at;
    for (scan = parser->at; scan < parser->end && *scan != '"'; ++scan) {
        if (*scan == '\\' && scan + 1 < parser->end) {
            ++scan;
        }
    }
    if (scan >= parser->end) {
        return Fail(parser, "unterminated string");
    }
    bound = (SIZE_T)(scan - parser->at);
    out = (char*)ArenaAllocate(parser->arena, bound + 1);
    if (out == NULL) {
        return Fail(parser, "out of memory");
    }
    while (*parser->at != '"') {
        unsigned char c = (unsigned char)*parser->at;
        if (c < 0x20) {
            return Fail(parser, "control character in string");
        }
        if (c != '\\') {
            out[n++] = (char)c;
            ++parser->at;
            continue;
        }
        ++parser->at;
        c = (unsigned char)*parser->at++;
        switch (c) {
            case '"': out[n++] = '"'; break;
            case '\\': out[n++] = '\\'; break;
            case '/': out[n++] = '/'; break;
            case 'b': out[n++] = '\b'; break;
            case 'f': out[n++] = '\f'; break;
            case 'n': out[n++] = '\n'; break;
            case 'r': out[n++] = '\r'; break;
            case 't': out[n++] = '\t'; break;
            case 'u': {
                unsigned long codePoint;
                if (!ReadHex4(parser, &codePoint)) {
                    return 0;
                }
                if (codePoint >= 0xDC00 && codePoint <= 0xDFFF) {
                    return Fail(parser, "lone low surrogate");
                }
                if (codePoint >= 0xD800 && codePoint <= 0xDBFF) {
                    unsigned long low;
                    if (parser->end - parser->at < 2 || parser->at[0] != '\\' || parser->at[1] != 'u') {
                        return Fail(parser, "lone high surrogate");
                    }
                    parser->at += 2;
                    if (!ReadHex4(parser, &low)) {
                        return 0;
                    }
                    if (low < 0xDC00 || low > 0xDFFF) {
                        return Fail(parser, "lone high surrogate");
                    }
                    codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (low - 0xDC00);
                }
                /* Six escape characters give at most four bytes, so out cannot overflow. */
                if (codePoint < 0x80) {
                    out[n++] = (char)codePoint;
                } else if (codePoint < 0x800) {
                    out[n++] = (char)(0xC0 | (codePoint >> 6));
                    out[n++] = (char)(0x80 | (codePoint & 0x3F));
                } else if (codePoint < 0x10000) {
                    out[n++] = (char)(0xE0 | (codePoint >> 12));
                    out[n++] = (char)(0x80 | ((codePoint >> 6) & 0x3F));
                    out[n++] = (char)(0x80 | (codePoint & 0x3F));
                } else {
                    out[n++] = (char)(0xF0 | (codePoint >> 18));
                    out[n++] = (char)(0x80 | ((codePoint >> 12) & 0x3F));
                    out[n++] = (char)(0x80 | ((codePoint >> 6) & 0x3F));
                    out[n++] = (char)(0x80 | (codePoint & 0x3F));
                }
                break;
            }
            default:
                --parser->at;
                return Fail(parser, "bad escape");
        }
    }
    ++parser->at;
    out[n] = '\0';
    *text = out;
    *size = n;
    return 1;
}

static int IsDigit(char c) { return c >= '0' && c <= '9'; }

static int ParseNumber(Parser* parser, JsonNode* node) {
    const char* p = parser->at;
    int negative = 0;
    unsigned long long magnitude = 0;
    int overflow = 0;
    node->type = JSON_NUMBER;
    if (p < parser->end && *p == '-') {
        negative = 1;
        ++p;
    }
    if (p >= parser->end || !IsDigit(*p)) {
        return Fail(parser, "bad number");
    }
    if (*p == '0') {
        ++p;
    } else {
        while (p < parser->end && IsDigit(*p)) {
            const unsigned digit = (unsigned)(*p - '0');
            if (magnitude > (0xFFFFFFFFFFFFFFFFull - digit) / 10) {
                overflow = 1;
            } else {
                magnitude = magnitude * 10 + digit;
            }
            ++p;
        }
    }
    node->isInteger = !overflow && magnitude <= (negative ? 0x8000000000000000ull : 0x7FFFFFFFFFFFFFFFull);
    if (p < parser->end && *p == '.') {
        ++p;
        if (p >= parser->end || !IsDigit(*p)) {
            parser->at = p;
            return Fail(parser, "bad number");
        }
        while (p < parser->end && IsDigit(*p)) ++p;
        node->isInteger = 0;
    }
    if (p < parser->end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p < parser->end && (*p == '+' || *p == '-')) ++p;
        if (p >= parser->end || !IsDigit(*p)) {
            parser->at = p;
            return Fail(parser, "bad number");
        }
        while (p < parser->end && IsDigit(*p)) ++p;
        node->isInteger = 0;
    }
    if (node->isInteger) {
        node->integer = negative ? (long long)(0ull - magnitude) : (long long)magnitude;
    }
    parser->at = p;
    return 1;
}

static int ParseLiteral(Parser* parser, const char* word, int type, JsonNode* node) {
    const SIZE_T length = TextLength(word);
    if ((SIZE_T)(parser->end - parser->at) < length || !SameBytes(parser->at, word, length)) {
        return Fail(parser, "unexpected character");
    }
    parser->at += length;
    node->type = type;
    return 1;
}

static JsonNode* ParseValue(Parser* parser, int depth);

static int ParseContainer(Parser* parser, JsonNode* node, int depth) {
    const int isObject = *parser->at == '{';
    const char close = isObject ? '}' : ']';
    JsonNode** tail = &node->first;
    node->type = isObject ? JSON_OBJECT : JSON_ARRAY;
    if (depth >= kMaxScriptDepth) {
        return Fail(parser, "nested too deeply");
    }
    ++parser->at;
    SkipSpace(parser);
    if (parser->at < parser->end && *parser->at == close) {
        ++parser->at;
        return 1;
    }
    for (;;) {
        char* key = NULL;
        SIZE_T keySize = 0;
        JsonNode* child;
        SkipSpace(parser);
        if (isObject) {
            if (parser->at >= parser->end || *parser->at != '"') {
                return Fail(parser, "member name expected");
            }
            if (!ParseString(parser, &key, &keySize)) {
                return 0;
            }
            SkipSpace(parser);
            if (parser->at >= parser->end || *parser->at != ':') {
                return Fail(parser, "':' expected");
            }
            ++parser->at;
        }
        child = ParseValue(parser, depth + 1);
        if (child == NULL) {
            return 0;
        }
        child->key = key;
        child->keySize = keySize;
        *tail = child;
        tail = &child->next;
        SkipSpace(parser);
        if (parser->at < parser->end && *parser->at == ',') {
            ++parser->at;
            continue;
        }
        if (parser->at < parser->end && *parser->at == close) {
            ++parser->at;
            return 1;
        }
        return Fail(parser, isObject ? "',' or '}' expected" : "',' or ']' expected");
    }
}

static JsonNode* ParseValue(Parser* parser, int depth) {
    JsonNode* node;
    int ok;
    SkipSpace(parser);
    if (parser->at >= parser->end) {
        Fail(parser, "value expected");
        return NULL;
    }
    node = (JsonNode*)ArenaAllocate(parser->arena, sizeof(JsonNode));
    if (node == NULL) {
        Fail(parser, "out of memory");
        return NULL;
    }
    {
        JsonNode empty = {0};
        *node = empty;
    }
    node->source = parser->at;
    switch (*parser->at) {
        case '{':
        case '[': ok = ParseContainer(parser, node, depth); break;
        case '"':
            node->type = JSON_STRING;
            ok = ParseString(parser, &node->text, &node->textSize);
            break;
        case 't': ok = ParseLiteral(parser, "true", JSON_TRUE, node); break;
        case 'f': ok = ParseLiteral(parser, "false", JSON_FALSE, node); break;
        case 'n': ok = ParseLiteral(parser, "null", JSON_NULL, node); break;
        default: ok = ParseNumber(parser, node); break;
    }
    if (!ok) {
        return NULL;
    }
    node->sourceSize = (SIZE_T)(parser->at - node->source);
    return node;
}

static int KeyIs(const JsonNode* node, const char* name) {
    const SIZE_T length = TextLength(name);
    return node->keySize == length && SameBytes(node->key, name, length);
}

/* ---------------------------------------------------------------- script */

enum { ANSWER_DEFAULT, ANSWER_BYTES, ANSWER_NULL };

/* One answer: the default one, the given bytes, or a null pointer. */
typedef struct Answer {
    int kind;
    const char* bytes;
    SIZE_T size;
    DWORD sleepMs;
    int hasSleep;
    unsigned long long times;  /* in a "next" list: how many answers it gives */
} Answer;

typedef struct CommandScript {
    const char* name;
    SIZE_T nameSize;
    Answer answer;
    Answer* next;
    SIZE_T nextCount;
    unsigned long long served;  /* answers given since the script was read */
} CommandScript;

typedef struct Script {
    char* bytes;               /* the file as read, to tell a changed file */
    SIZE_T size;
    int usable;                /* parsed, and a section for this library found or not needed */
    LONG status;
    CommandScript* commands;
    SIZE_T commandCount;
    CommandScript* anyCommand; /* the "*" entry */
    Arena arena;
} Script;

static Script* g_script;       /* guarded by g_scriptLock; null while no file was read */

enum { kMaxAnswerBytes = 256 * 1024 * 1024 };

static int CompileError(Parser* parser, const JsonNode* at, const char* message) {
    parser->at = at->source;
    return Fail(parser, message);
}

static int IntegerIn(const JsonNode* node, long long low, long long high) {
    return node->type == JSON_NUMBER && node->isInteger && node->integer >= low && node->integer <= high;
}

/* One piece of an answer: "json" (its text as written), "text" (the string's
 * bytes) or "hex" (bytes, white space between digit pairs allowed). */
static int PieceBytes(Parser* parser, const JsonNode* member, const char** bytes, SIZE_T* size) {
    if (KeyIs(member, "json")) {
        *bytes = member->source;
        *size = member->sourceSize;
        return 1;
    }
    if (member->type != JSON_STRING) {
        return CompileError(parser, member, "\"text\" and \"hex\" take a string");
    }
    if (KeyIs(member, "text")) {
        *bytes = member->text;
        *size = member->textSize;
        return 1;
    }
    {
        SIZE_T i, n = 0;
        int high = -1;
        unsigned char* out = (unsigned char*)ArenaAllocate(parser->arena, member->textSize / 2 + 1);
        if (out == NULL) {
            return CompileError(parser, member, "out of memory");
        }
        for (i = 0; i < member->textSize; ++i) {
            const char c = member->text[i];
            int digit;
            if (high < 0 && (c == ' ' || c == '\n' || c == '\r' || c == '\t')) {
                continue;
            }
            digit = HexValue(c);
            if (digit < 0) {
                return CompileError(parser, member, "\"hex\" takes pairs of hex digits");
            }
            if (high < 0) {
                high = digit;
            } else {
                out[n++] = (unsigned char)((high << 4) | digit);
                high = -1;
            }
        }
        if (high >= 0) {
            return CompileError(parser, member, "\"hex\" takes pairs of hex digits");
        }
        *bytes = (const char*)out;
        *size = n;
        return 1;
    }
}

static int IsPieceKey(const JsonNode* member) {
    return KeyIs(member, "json") || KeyIs(member, "text") || KeyIs(member, "hex");
}

/* "parts": pieces, each repeated "repeat" times (default 1), joined. */
static int JoinParts(Parser* parser, const JsonNode* parts, Answer* answer) {
    const JsonNode* part;
    SIZE_T total = 0, at = 0;
    char* out = NULL;
    int pass;
    if (parts->type != JSON_ARRAY) {
        return CompileError(parser, parts, "\"parts\" takes an array");
    }
    for (pass = 0; pass < 2; ++pass) {
        for (part = parts->first; part != NULL; part = part->next) {
            const JsonNode* member;
            const char* bytes = NULL;
            SIZE_T size = 0;
            long long repeat = 1;
            int pieces = 0;
            if (part->type != JSON_OBJECT) {
                return CompileError(parser, part, "a part is an object");
            }
            for (member = part->first; member != NULL; member = member->next) {
                if (IsPieceKey(member)) {
                    if (!PieceBytes(parser, member, &bytes, &size)) return 0;
                    ++pieces;
                } else if (KeyIs(member, "repeat")) {
                    if (!IntegerIn(member, 0, kMaxAnswerBytes)) {
                        return CompileError(parser, member, "\"repeat\" takes a count");
                    }
                    repeat = member->integer;
                } else {
                    return CompileError(parser, member, "unknown member of a part");
                }
            }
            if (pieces != 1) {
                return CompileError(parser, part, "a part has one of \"json\", \"text\", \"hex\"");
            }
            if (pass == 0) {
                if (size != 0 && (SIZE_T)repeat > (kMaxAnswerBytes - total) / size) {
                    return CompileError(parser, part, "answer larger than 256 MiB");
                }
                total += size * (SIZE_T)repeat;
            } else {
                while (repeat-- > 0) {
                    CopyBytes(out + at, bytes, size);
                    at += size;
                }
            }
        }
        if (pass == 0) {
            out = (char*)ArenaAllocate(parser->arena, total);
            if (out == NULL) {
                return CompileError(parser, parts, "out of memory");
            }
        }
    }
    answer->kind = ANSWER_BYTES;
    answer->bytes = out;
    answer->size = total;
    return 1;
}

/* An answer object. inList: an element of "next" (takes "times", not "next"). */
static int CompileAnswer(Parser* parser, const JsonNode* node, int inList, Answer* answer, const JsonNode** next) {
    const JsonNode* member;
    int forms = 0;
    answer->kind = ANSWER_DEFAULT;
    answer->times = 1;
    if (node->type != JSON_OBJECT) {
        return CompileError(parser, node, "an answer is an object");
    }
    for (member = node->first; member != NULL; member = member->next) {
        if (IsPieceKey(member)) {
            if (!PieceBytes(parser, member, &answer->bytes, &answer->size)) return 0;
            answer->kind = ANSWER_BYTES;
            ++forms;
        } else if (KeyIs(member, "parts")) {
            if (!JoinParts(parser, member, answer)) return 0;
            ++forms;
        } else if (KeyIs(member, "null")) {
            if (member->type != JSON_TRUE) {
                return CompileError(parser, member, "\"null\" takes true");
            }
            answer->kind = ANSWER_NULL;
            ++forms;
        } else if (KeyIs(member, "sleepMs")) {
            if (!IntegerIn(member, 0, 3600000)) {
                return CompileError(parser, member, "\"sleepMs\" takes 0 to 3600000");
            }
            answer->sleepMs = (DWORD)member->integer;
            answer->hasSleep = 1;
        } else if (inList && KeyIs(member, "times")) {
            if (!IntegerIn(member, 0, 0x7FFFFFFFFFFFFFFFll)) {
                return CompileError(parser, member, "\"times\" takes a count");
            }
            answer->times = (unsigned long long)member->integer;
        } else if (!inList && KeyIs(member, "next")) {
            if (member->type != JSON_ARRAY) {
                return CompileError(parser, member, "\"next\" takes an array of answers");
            }
            *next = member;
        } else {
            return CompileError(parser, member, "unknown member of an answer");
        }
    }
    if (forms > 1) {
        return CompileError(parser, node, "an answer has at most one of \"json\", \"text\", \"hex\", \"parts\", \"null\"");
    }
    return 1;
}

static int CompileCommand(Parser* parser, const JsonNode* node, CommandScript* command) {
    const JsonNode* next = NULL;
    const JsonNode* element;
    SIZE_T count = 0;
    command->name = node->key;
    command->nameSize = node->keySize;
    if (!CompileAnswer(parser, node, 0, &command->answer, &next)) {
        return 0;
    }
    if (next == NULL) {
        return 1;
    }
    for (element = next->first; element != NULL; element = element->next) ++count;
    command->next = (Answer*)ArenaAllocate(parser->arena, sizeof(Answer) * (count ? count : 1));
    if (command->next == NULL) {
        return CompileError(parser, next, "out of memory");
    }
    for (element = next->first; element != NULL; element = element->next) {
        Answer* item = &command->next[command->nextCount++];
        Answer empty = {0};
        *item = empty;
        if (!CompileAnswer(parser, element, 1, item, NULL)) {
            return 0;
        }
        if (!item->hasSleep) {
            item->hasSleep = command->answer.hasSleep;
            item->sleepMs = command->answer.sleepMs;
        }
    }
    return 1;
}

/* The script's section for this library: the member named after it, else "*". */
static int CompileScript(Parser* parser, const JsonNode* root, Script* script) {
    const JsonNode* section = NULL;
    const JsonNode* member;
    if (root->type != JSON_OBJECT) {
        return CompileError(parser, root, "a script is an object");
    }
    for (member = root->first; member != NULL; member = member->next) {
        if (KeyIs(member, ZUL_LIBRARY_NAME)) {
            section = member;
        } else if (section == NULL && KeyIs(member, "*")) {
            section = member;
        }
    }
    if (section == NULL) {
        return 1;
    }
    if (section->type != JSON_OBJECT) {
        return CompileError(parser, section, "a library's section is an object");
    }
    for (member = section->first; member != NULL; member = member->next) {
        if (KeyIs(member, "initializeStatus")) {
            if (!IntegerIn(member, -2147483647ll - 1, 2147483647ll)) {
                return CompileError(parser, member, "\"initializeStatus\" takes a 32-bit integer");
            }
            script->status = (LONG)member->integer;
        } else if (KeyIs(member, "commands")) {
            const JsonNode* entry;
            SIZE_T count = 0;
            if (member->type != JSON_OBJECT) {
                return CompileError(parser, member, "\"commands\" takes an object");
            }
            for (entry = member->first; entry != NULL; entry = entry->next) ++count;
            script->commands = (CommandScript*)ArenaAllocate(parser->arena, sizeof(CommandScript) * (count ? count : 1));
            if (script->commands == NULL) {
                return CompileError(parser, member, "out of memory");
            }
            script->commandCount = 0;
            script->anyCommand = NULL;
            for (entry = member->first; entry != NULL; entry = entry->next) {
                CommandScript* command = &script->commands[script->commandCount++];
                CommandScript empty = {0};
                *command = empty;
                if (!CompileCommand(parser, entry, command)) {
                    return 0;
                }
                if (KeyIs(entry, "*")) {
                    script->anyCommand = command;
                }
            }
        } else {
            return CompileError(parser, member, "unknown member of a library's section");
        }
    }
    return 1;
}

static void ScriptRelease(Script* script) {
    if (script != NULL) {
        ArenaRelease(&script->arena);
        Release(script->bytes);
        Release(script);
    }
}

/* The whole file, or null when it cannot be read (it then counts as absent). */
static char* ReadWholeFile(const WCHAR* path, SIZE_T* size) {
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, NULL,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    LARGE_INTEGER length;
    char* bytes = NULL;
    SIZE_T done = 0;
    *size = 0;
    if (file == INVALID_HANDLE_VALUE) {
        return NULL;
    }
    if (GetFileSizeEx(file, &length) && length.QuadPart >= 0 && length.QuadPart < 0x40000000ll) {
        bytes = (char*)Allocate((SIZE_T)length.QuadPart + 1);
        while (bytes != NULL && done < (SIZE_T)length.QuadPart) {
            DWORD read = 0;
            if (!ReadFile(file, bytes + done, (DWORD)((SIZE_T)length.QuadPart - done), &read, NULL) || read == 0) {
                break;
            }
            done += read;
        }
    }
    CloseHandle(file);
    if (bytes != NULL) {
        *size = done;
    }
    return bytes;
}

/* What a failed parse leaves for the journal, written after the lock is released. */
typedef struct ScriptProblem {
    const char* message;
    SIZE_T offset;
} ScriptProblem;

/* Makes g_script match the file. Called with g_scriptLock held exclusively;
 * takes ownership of bytes. An unchanged file keeps the parsed script and the
 * counts of answers already given; a changed one starts afresh. */
static void RefreshScript(char* bytes, SIZE_T size, ScriptProblem* problem) {
    Script* script;
    Parser parser;
    JsonNode* root;
    problem->message = NULL;
    if (bytes == NULL) {
        ScriptRelease(g_script);
        g_script = NULL;
        return;
    }
    if (g_script != NULL && g_script->size == size && SameBytes(g_script->bytes, bytes, size)) {
        Release(bytes);
        return;
    }
    ScriptRelease(g_script);
    g_script = NULL;
    script = (Script*)Allocate(sizeof(Script));
    if (script == NULL) {
        Release(bytes);
        return;
    }
    {
        Script empty = {0};
        *script = empty;
    }
    script->bytes = bytes;
    script->size = size;
    parser.start = bytes;
    parser.at = bytes;
    parser.end = bytes + size;
    parser.arena = &script->arena;
    parser.error = NULL;
    parser.errorOffset = 0;
    root = ParseValue(&parser, 0);
    if (root != NULL) {
        SkipSpace(&parser);
        if (parser.at != parser.end) {
            Fail(&parser, "text after the script's object");
        } else {
            script->usable = CompileScript(&parser, root, script);
        }
    }
    if (!script->usable) {
        problem->message = parser.error ? parser.error : "unreadable script";
        problem->offset = parser.errorOffset;
        /* The defaults apply, but the bytes stay, so that the problem is reported once. */
        script->commands = NULL;
        script->commandCount = 0;
        script->anyCommand = NULL;
        script->status = 0;
    }
    g_script = script;
}

static void ReportScriptProblem(const ScriptProblem* problem) {
    Buffer record = {0};
    if (problem->message == NULL || !Journaling()) {
        return;
    }
    JournalBegin(&record, "scriptError");
    JournalText(&record, "message", problem->message);
    AppendText(&record, ",\"offset\":");
    AppendUnsigned(&record, problem->offset);
    JournalEnd(&record);
}

/* ---------------------------------------------------------------- answers */

/* Every answer buffer starts with this header, so that FreeMessage can tell
 * its own buffers from anything else it is handed. */
typedef struct AnswerHeader {
    DWORD magic;
    DWORD reserved;
    ULONGLONG size;
} AnswerHeader;

#define ZUL_ANSWER_MAGIC 0x5A554C41u

#if ZUL_SDK_EXPORT_PROCESS_MESSAGE
/* A NUL-terminated copy of bytes (which may hold NULs of their own). */
static char* NewAnswer(const char* bytes, SIZE_T size) {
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

static char* DefaultAnswer(const char* command) {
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

/* What one "ProcessMessage" call answers. */
typedef struct Selected {
    int fromScript;
    int kind;
    char* answer;
    DWORD sleepMs;
} Selected;

/* The script's problem, if any, is left in problem for the caller to journal
 * after its own record, so that the journal keeps the order of the calls. */
static Selected SelectAnswer(const char* command, ScriptProblem* problem) {
    Selected selected = {0, ANSWER_DEFAULT, NULL, 0};
    SIZE_T size = 0;
    char* bytes = ReadWholeFile(g_scriptPath, &size);
    const SIZE_T commandSize = command ? TextLength(command) : 0;
    AcquireSRWLockExclusive(&g_scriptLock);
    RefreshScript(bytes, size, problem);
    if (g_script != NULL && g_script->usable) {
        CommandScript* entry = g_script->anyCommand;
        SIZE_T i;
        for (i = 0; i < g_script->commandCount; ++i) {
            CommandScript* candidate = &g_script->commands[i];
            if (command != NULL && candidate->nameSize == commandSize &&
                SameBytes(candidate->name, command, commandSize)) {
                entry = candidate;
                break;
            }
        }
        if (entry != NULL) {
            const Answer* answer = &entry->answer;
            unsigned long long position = entry->served++;
            for (i = 0; i < entry->nextCount; ++i) {
                if (position < entry->next[i].times) {
                    answer = &entry->next[i];
                    break;
                }
                position -= entry->next[i].times;
            }
            selected.fromScript = 1;
            selected.kind = answer->kind;
            selected.sleepMs = answer->hasSleep ? answer->sleepMs : 0;
            if (answer->kind == ANSWER_BYTES) {
                selected.answer = NewAnswer(answer->bytes, answer->size);
            }
        }
    }
    ReleaseSRWLockExclusive(&g_scriptLock);
    return selected;
}

#endif  /* ZUL_SDK_EXPORT_PROCESS_MESSAGE */

static LONG ScriptedStatus(void) {
    LONG status = 0;
    ScriptProblem problem = {NULL, 0};
    SIZE_T size = 0;
    char* bytes;
    if (g_scriptPath == NULL) {
        return 0;
    }
    bytes = ReadWholeFile(g_scriptPath, &size);
    AcquireSRWLockExclusive(&g_scriptLock);
    RefreshScript(bytes, size, &problem);
    if (g_script != NULL && g_script->usable) {
        status = g_script->status;
    }
    ReleaseSRWLockExclusive(&g_scriptLock);
    ReportScriptProblem(&problem);
    return status;
}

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
    if (g_scriptPath != NULL) {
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
    int known = 0;
    if (answer != NULL) {
        AnswerHeader* header = (AnswerHeader*)answer - 1;
        if (header->magic == ZUL_ANSWER_MAGIC) {
            header->magic = 0;
            known = 1;
            Release(header);
        }
    }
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
static void BuildIdentity(void) {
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
        units = GetModuleFileNameW(g_module, path, capacity);
        /* Too small a buffer leaves the name cut and, under Wine, unterminated. */
        if (units < capacity || capacity >= 32768) {
            break;
        }
        capacity *= 2;
    }
    AppendText(&g_identity, "\"library\":\"" ZUL_LIBRARY_NAME "\",\"path\":");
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

static void Attach(HMODULE module) {
    g_module = module;
    BuildIdentity();
    g_journalPath = PathFromEnvironment(L"ZUL_SDK_STANDIN_JOURNAL");
    g_scriptPath = PathFromEnvironment(L"ZUL_SDK_STANDIN_SCRIPT");
    if (g_journalPath != NULL) {
        Buffer record = {0};
        g_journalMutex = JournalMutex(g_journalPath);
        JournalBegin(&record, "attach");
        JournalEnd(&record);
    }
}

static void Detach(int processExit) {
    if (Journaling()) {
        Buffer record = {0};
        JournalBegin(&record, "detach");
        JournalFlag(&record, "processExit", processExit);
        JournalEnd(&record);
    }
    InterlockedExchange(&g_detached, 1);
    if (processExit) {
        return;  /* later calls from other modules' teardown still find everything */
    }
    ScriptRelease(g_script);
    g_script = NULL;
    if (g_journalMutex != NULL) {
        CloseHandle(g_journalMutex);
        g_journalMutex = NULL;
    }
    Release(g_journalPath);
    g_journalPath = NULL;
    Release(g_scriptPath);
    g_scriptPath = NULL;
    Release(g_identity.data);
    {
        Buffer empty = {0};
        g_identity = empty;
    }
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
