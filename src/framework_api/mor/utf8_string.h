#pragma once

#include "mor/mor_api.h"

namespace MOR {

// The framework's UTF-8 text. Every operation is implemented inside the
// framework library, so text allocated there is freed there.
class MOR_API UTF8String {
public:
    UTF8String();
    // A null text gives an empty string (Value() is then null).
    UTF8String(const char* text);  // NOLINT: implicit, as the framework's callers expect
    UTF8String(const UTF8String& other);
    UTF8String& operator=(const UTF8String& other);
    ~UTF8String();

    // The text, NUL-terminated; null for a string made from a null text or by default.
    const char* Value() const;
    // True for a null or zero-length text.
    bool IsEmpty() const;

private:
    char* text_;
};

}  // namespace MOR
