/* UTF-8 as the stand-in's journal writes it: text as a JSON string. */
#pragma once

#include "standin_buffer.h"

/* Appends the size bytes of text as a JSON string. Ill-formed UTF-8 becomes
 * U+FFFD; the result says whether the text was well-formed, so that callers
 * add its exact bytes. */
int AppendJsonString(Buffer* buffer, const char* text, SIZE_T size);
