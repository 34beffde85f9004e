#pragma once

#include "mor/mor_api.h"
#include "mor/utf16_string.h"

#include <stddef.h>  // clang's own in the Microsoft ABI build, which has no C++ library

namespace MOR {

// An ordered list of UTF-16 name/value pairs; duplicates and empty or null
// names are kept as given. A value is never null.
class MOR_API NameValuePairSetW {
public:
    NameValuePairSetW();
    NameValuePairSetW(const NameValuePairSetW& other);
    NameValuePairSetW& operator=(const NameValuePairSetW& other);
    ~NameValuePairSetW();

    size_t Size() const;
    // Copies pair index into name and value; false (both left alone) when
    // index is not below Size().
    [[nodiscard]] bool At(size_t index, UTF16String& name, UTF16String& value) const;

    // Appends a pair; a null value is stored as "".
    void Add(const wchar_t* name, const wchar_t* value);
    void Clear();

private:
    struct Pairs;
    Pairs* pairs_;
};

}  // namespace MOR
