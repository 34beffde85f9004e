#include "standin_utf8.h"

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

int AppendJsonString(Buffer* buffer, const char* text, SIZE_T size) {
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
