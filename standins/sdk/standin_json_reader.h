/* The stand-in's JSON reader, for its scripts: a tree of nodes in an arena,
 * each node keeping its own text as the script wrote it. */
#pragma once

#include "standin_memory.h"

/* Nodes of a parsed script live in one arena, released together. */
typedef struct ArenaBlock {
    struct ArenaBlock* next;
    SIZE_T used;
    SIZE_T capacity;
} ArenaBlock;

typedef struct Arena {
    ArenaBlock* blocks;
} Arena;

/* size bytes, 16-byte aligned, that live until ArenaRelease; null when the
 * heap refuses. */
void* ArenaAllocate(Arena* arena, SIZE_T size);
void ArenaRelease(Arena* arena);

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

/* Records message at the parser's position, unless an error was recorded
 * before; returns 0. */
int Fail(Parser* parser, const char* message);
void SkipSpace(Parser* parser);
/* The digit's value, or -1 for a character that is no hex digit. */
int HexValue(char c);
/* The value at the parser's position (after white space) as the depth-th
 * level of nesting, in the parser's arena; null, with the error recorded,
 * when it does not parse. */
JsonNode* ParseValue(Parser* parser, int depth);
/* 1 when the member's decoded name is name. */
int KeyIs(const JsonNode* node, const char* name);
