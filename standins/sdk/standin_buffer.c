#include "standin_buffer.h"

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

void Append(Buffer* buffer, const void* bytes, SIZE_T size) {
    BufferReserve(buffer, size);
    if (!buffer->failed) {
        CopyBytes(buffer->data + buffer->size, bytes, size);
        buffer->size += size;
    }
}

void AppendText(Buffer* buffer, const char* text) { Append(buffer, text, TextLength(text)); }

void AppendUnsigned(Buffer* buffer, unsigned long long value) {
    char digits[24];
    int n = 0;
    do {
        digits[sizeof(digits) - 1 - n++] = (char)('0' + value % 10);
        value /= 10;
    } while (value != 0);
    Append(buffer, digits + sizeof(digits) - n, (SIZE_T)n);
}

const char kHexDigits[17] = "0123456789abcdef";

void AppendHex(Buffer* buffer, const unsigned char* bytes, SIZE_T size) {
    SIZE_T i;
    BufferReserve(buffer, size * 2);
    for (i = 0; i < size && !buffer->failed; ++i) {
        buffer->data[buffer->size++] = kHexDigits[bytes[i] >> 4];
        buffer->data[buffer->size++] = kHexDigits[bytes[i] & 15];
    }
}

void AppendHexNumber(Buffer* buffer, unsigned long long value, int digits) {
    while (digits-- > 0) {
        char digit = kHexDigits[(value >> (digits * 4)) & 15];
        Append(buffer, &digit, 1);
    }
}
