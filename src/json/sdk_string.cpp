#include "json/sdk_string.h"

#include <cstring>
#include <sstream>
#include <string_view>
#include <utility>

#include "json/inline_text.h"
#include "json/text_conversion.h"

namespace Quellon::ZULDesktopSDK {

namespace {

// Copies of std::string text end at the first NUL, like C text does.
std::size_t LengthToNul(const std::string& text) {
    const void* nul = std::memchr(text.data(), '\0', text.size());
    return nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - text.data()) : text.size();
}

}  // namespace

SdkString::~SdkString() = default;

SdkString::SdkString(const SdkString& other) : narrow_(other.narrow_), null_(other.null_) {}

SdkString& SdkString::operator=(const SdkString& other) {
    if (this != &other) {
        Assign(other.CStr());
    }
    return *this;
}

SdkString::SdkString(SdkString&& other) noexcept
    : narrow_(std::move(other.narrow_)), wide_(std::move(other.wide_)), null_(std::exchange(other.null_, true)) {}

SdkString& SdkString::operator=(SdkString&& other) noexcept {
    if (this != &other) {
        narrow_ = std::move(other.narrow_);
        wide_ = std::move(other.wide_);
        null_ = std::exchange(other.null_, true);
    }
    return *this;
}

SdkString SdkString::FromCString(const char* text) {
    SdkString result;
    result.Assign(text);
    return result;
}

SdkString SdkString::FromStdString(const std::string& text) {
    SdkString result;
    result.narrow_ = std::string_view(text.data(), LengthToNul(text));
    result.null_ = false;
    return result;
}

SdkString SdkString::FromWide(const wchar_t* text) {
    SdkString result;
    result.AssignWide(text);
    return result;
}

SdkString SdkString::Copy(const SdkString& other) { return SdkString(other); }

SdkString SdkString::FromNumber(double number) {
    std::ostringstream written;
    written << number;
    std::istringstream read(written.str());
    std::string token;
    read >> token;
    return FromStdString(token);
}

void SdkString::Assign(const char* text) {
    if (wide_ != nullptr) {
        wide_->clear();
    }
    if (text == nullptr) {
        narrow_.clear();
        null_ = true;
        return;
    }
    narrow_ = std::string_view(text);  // InlineText's assignment allows text inside itself
    null_ = false;
}

void SdkString::AssignWide(const wchar_t* text) {
    if (text == nullptr) {
        Assign(nullptr);
        return;
    }
    std::string narrow;
    WideToUtf8(text, narrow);
    Assign(narrow.c_str());
}

void SdkString::Append(const SdkString& other) { *this = Concat(*this, other); }

const char* SdkString::CStr() const noexcept { return null_ ? nullptr : narrow_.c_str(); }

const char* SdkString::TextOrEmpty() const noexcept { return narrow_.c_str(); }

std::size_t SdkString::Length() const noexcept { return narrow_.size(); }

char SdkString::CharAt(int position) const noexcept {
    if (position < 0 || static_cast<std::size_t>(position) >= narrow_.size()) {
        return 0;
    }
    return narrow_.data()[position];
}

const wchar_t* SdkString::WideCStr() const {
    if (null_) {
        return nullptr;
    }
    if (narrow_.empty()) {
        return L"";
    }
    if (wide_ == nullptr) {
        wide_ = std::make_unique<std::wstring>();
    }
    if (wide_->empty()) {
        Utf8ToWide(std::string(narrow_.View()), *wide_);
    }
    return wide_->c_str();
}

std::string SdkString::ToStdString() const { return std::string(narrow_.View()); }

int Compare(const SdkString& a, const SdkString& b) noexcept {
    if (&a == &b) {
        return 0;
    }
    const std::size_t lengthA = a.Length();
    const std::size_t lengthB = b.Length();
    if (lengthA == 0) {
        if (lengthB == 0) {
            return 0;
        }
        return -1;  // null or empty before any text
    }
    if (lengthB == 0) {
        return 1;
    }
    const int common = std::memcmp(a.CStr(), b.CStr(), lengthA < lengthB ? lengthA : lengthB);
    if (common != 0) {
        return common;
    }
    return lengthA < lengthB ? -1 : (lengthA > lengthB ? 1 : 0);
}

bool Less(const SdkString& a, const SdkString& b) noexcept { return Compare(a, b) < 0; }

SdkString Concat(const SdkString& a, const SdkString& b) {
    std::string text;
    text.reserve(a.Length() + b.Length());
    text.append(a.TextOrEmpty(), a.Length());
    text.append(b.TextOrEmpty(), b.Length());
    return SdkString::FromStdString(text);
}

}  // namespace Quellon::ZULDesktopSDK
