/* The stand-in's answers: buffers that only its "FreeMessage" releases, and
 * the answer a command gets without a script. */
#pragma once

#include "standin_memory.h"

/* How a command is answered: the default answer, the given bytes, or a null pointer. */
enum { ANSWER_DEFAULT, ANSWER_BYTES, ANSWER_NULL };

/* A NUL-terminated copy of bytes (which may hold NULs of their own), or null. */
char* NewAnswer(const char* bytes, SIZE_T size);
/* {"_returnCode": 0}, and for "Initialize" a fresh "session_id" too; null
 * when the heap refuses. */
char* DefaultAnswer(const char* command);
/* Releases an answer of NewAnswer; 0, with nothing released, for null and for
 * anything else. It reads the 16 bytes before answer, so answer must point
 * into readable memory. */
int FreeAnswer(const char* answer);
