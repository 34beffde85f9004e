#include "standin_script.h"

#include "standin_journal.h"
#include "standin_json_reader.h"
#include "standin_library.h"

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
static SRWLOCK g_scriptLock = SRWLOCK_INIT;
static WCHAR* g_scriptPath;    /* null: no script */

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
        if (KeyIs(member, kStandInLibraryName)) {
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

void ReportScriptProblem(const ScriptProblem* problem) {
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

Selected SelectAnswer(const char* command, ScriptProblem* problem) {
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

LONG ScriptedStatus(void) {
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

void ScriptOpen(WCHAR* path) { g_scriptPath = path; }

void ScriptClose(void) {
    ScriptRelease(g_script);
    g_script = NULL;
    Release(g_scriptPath);
    g_scriptPath = NULL;
}

int Scripting(void) { return g_scriptPath != NULL; }
