#include "standin_json_reader.h"

void* ArenaAllocate(Arena* arena, SIZE_T size) {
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

void ArenaRelease(Arena* arena) {
    while (arena->blocks != NULL) {
        ArenaBlock* next = arena->blocks->next;
        Release(arena->blocks);
        arena->blocks = next;
    }
}

enum { kMaxScriptDepth = 256 };

int Fail(Parser* parser, const char* message) {
    if (parser->error == NULL) {
        parser->error = message;
        parser->errorOffset = (SIZE_T)(parser->at - parser->start);
    }
    return 0;
}

void SkipSpace(Parser* parser) {
    while (parser->at < parser->end &&
           (*parser->at == ' ' || *parser->at == '\t' || *parser->at == '\n' || *parser->at == '\r')) {
        ++parser->at;
    }
}

int HexValue(char c) {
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

JsonNode* ParseValue(Parser* parser, int depth) {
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

int KeyIs(const JsonNode* node, const char* name) {
    const SIZE_T length = TextLength(name);
    return node->keySize == length && SameBytes(node->key, name, length);
}
