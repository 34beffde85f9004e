/* The stand-in's growing byte buffer, in which every record and answer is built. */
#pragma once

#include "standin_memory.h"

/* A growing byte buffer; a failed growth marks it failed and drops what follows. */
typedef struct Buffer {
    char* data;
    SIZE_T size;
    SIZE_T capacity;
    int failed;
} Buffer;

/* Each appends to buffer unless it failed before; a zeroed Buffer is empty.
 * The caller releases data. */
void Append(Buffer* buffer, const void* bytes, SIZE_T size);
void AppendText(Buffer* buffer, const char* text);
/* The value in decimal. */
void AppendUnsigned(Buffer* buffer, unsigned long long value);
/* Each byte as two lower-case hex digits. */
void AppendHex(Buffer* buffer, const unsigned char* bytes, SIZE_T size);
/* The lowest digits hex digits of value, most significant first. */
void AppendHexNumber(Buffer* buffer, unsigned long long value, int digits);

/* The lower-case hex digits, by value. */
extern const char kHexDigits[17];
