/* The stand-in's memory: blocks of the process heap, and the byte and text
 * helpers that stand in for the C library's (zul_sdk_standin.c says why the
 * stand-in keeps to kernel32 and the heap). */
#pragma once

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

/* A heap block of size bytes (at least one), or null. */
void* Allocate(SIZE_T size);
/* Frees a block of Allocate; null is allowed. */
void Release(void* block);
void CopyBytes(void* target, const void* source, SIZE_T size);
/* 1 when the size bytes at a and b are equal. */
int SameBytes(const void* a, const void* b, SIZE_T size);
/* The length of a NUL-terminated text. */
SIZE_T TextLength(const char* text);
