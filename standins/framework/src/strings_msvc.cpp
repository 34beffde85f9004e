#include "mor/utf16_string.h"
#include "mor/utf8_string.h"
#include "state_heap_msvc.h"

namespace MOR {

using StandIn::CopyText;

UTF8String::UTF8String() : text_(nullptr) {}
UTF8String::UTF8String(const char* text) : text_(CopyText(text)) {}
UTF8String::UTF8String(const UTF8String& other) : text_(CopyText(other.text_)) {}

UTF8String& UTF8String::operator=(const UTF8String& other) {
    if (this != &other) {
        char* copy = CopyText(other.text_);
        MorStateRelease(text_);
        text_ = copy;
    }
    return *this;
}

UTF8String::~UTF8String() { MorStateRelease(text_); }

const char* UTF8String::Value() const { return text_; }
bool UTF8String::IsEmpty() const { return text_ == nullptr || text_[0] == '\0'; }

UTF16String::UTF16String() : text_(nullptr) {}
UTF16String::UTF16String(const wchar_t* text) : text_(CopyText(text)) {}
UTF16String::UTF16String(const UTF16String& other) : text_(CopyText(other.text_)) {}

UTF16String& UTF16String::operator=(const UTF16String& other) {
    if (this != &other) {
        wchar_t* copy = CopyText(other.text_);
        MorStateRelease(text_);
        text_ = copy;
    }
    return *this;
}

UTF16String::~UTF16String() { MorStateRelease(text_); }

const wchar_t* UTF16String::Value() const { return text_; }

}  // namespace MOR
