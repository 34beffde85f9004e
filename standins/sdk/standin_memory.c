#include "standin_memory.h"

void* Allocate(SIZE_T size) { return HeapAlloc(GetProcessHeap(), 0, size ? size : 1); }
void Release(void* block) {
    if (block != NULL) {
        HeapFree(GetProcessHeap(), 0, block);
    }
}

void CopyBytes(void* target, const void* source, SIZE_T size) {
    unsigned char* t = (unsigned char*)target;
    const unsigned char* s = (const unsigned char*)source;
    while (size-- > 0) {
        *t++ = *s++;
    }
}

int SameBytes(const void* a, const void* b, SIZE_T size) {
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

SIZE_T TextLength(const char* text) {
    SIZE_T n = 0;
    while (text[n] != '\0') {
        ++n;
    }
    return n;
}
