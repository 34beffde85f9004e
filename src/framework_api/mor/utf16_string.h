#pragma once

#include "mor/mor_api.h"

namespace MOR {

// The framework's UTF-16 text; implemented inside the framework library.
class MOR_API UTF16String {
public:
    UTF16String();
    // A null text gives a null string: Value() is then null.
    UTF16String(const wchar_t* text);  // NOLINT: implicit, as the framework's callers expect
    UTF16String(const UTF16String& other);
    UTF16String& operator=(const UTF16String& other);
    ~UTF16String();

    // The text, NUL-terminated, or null.
    const wchar_t* Value() const;

private:
    wchar_t* text_;
};

}  // namespace MOR
