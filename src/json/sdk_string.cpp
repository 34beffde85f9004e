#include "json/sdk_string.h"

#include <cstring>
#include <sstream>
#include <string_view>

#include "json/inline_text.h"
#include "json/text_conversion.h"

namespace Quellon::ZULDesktopSDK {

// Texts of up to InlineText::kInlineBytes bytes (names, ids, most values) live
// inside the text object, so that a handle costs one allocation.
struct SdkString::Text {
    InlineText narrow;
    std::wstring wide;  // empty until WideCStr fills it
};

namespace {

// Copies of std::string text end at the first NUL, like C text does.
std::size_t LengthToNul(const std::string& text) {
    const void* nul = std::memchr(text.data(), '\0', text.size());
    return nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - text.data()) : text.size();
}

}  // namespace

SdkString::~SdkString() { delete text_; }

SdkString::SdkString(const SdkString& other) : text_(other.text_ != nullptr ? new Text{other.text_->narrow, {}} : nullptr) {}

SdkString& SdkString::operator=(const SdkString& other) {
    if (this != &other) {
        Assign(other.CStr());
    }
    return *this;
}

SdkString::SdkString(SdkString&& other) noexcept : text_(other.text_) { other.text_ = nullptr; }

SdkString& SdkString::operator=(SdkString&& other) noexcept {
    if (this != &other) {
        delete text_;
        text_ = other.text_;
        other.text_ = nullptr;
    }
    return *this;
}

SdkString SdkString::FromCString(const char* text) {
    SdkString result;
    result.Assign(text);
    return result;
}

SdkString SdkString::FromStdString(const std::string& text) {
    return SdkString(new Text{InlineText(std::string_view(text.data(), LengthToNul(text))), {}});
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
    if (text == nullptr) {
        delete text_;
        text_ = nullptr;
        return;
    }
    if (text_ == nullptr) {
        text_ = new Text{InlineText(std::string_view(text)), {}};
        return;
    }
    // text may point into our own narrow text (Assign(s.CStr())), which
    // InlineText's assignment handles.
    text_->narrow = std::string_view(text);
    text_->wide.clear();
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

const char* SdkString::CStr() const noexcept { return text_ != nullptr ? text_->narrow.c_str() : nullptr; }

const char* SdkString::TextOrEmpty() const noexcept { return text_ != nullptr ? text_->narrow.c_str() : ""; }

std::size_t SdkString::Length() const noexcept { return text_ != nullptr ? text_->narrow.size() : 0; }

char SdkString::CharAt(int position) const noexcept {
    if (text_ == nullptr || position < 0 || static_cast<std::size_t>(position) >= text_->narrow.size()) {
        return 0;
    }
    return text_->narrow.data()[position];
}

const wchar_t* SdkString::WideCStr() const {
    if (text_ == nullptr) {
        return nullptr;
    }
    if (text_->wide.empty() && !text_->narrow.empty()) {
        Utf8ToWide(std::string(text_->narrow.View()), text_->wide);
    }
    return text_->wide.c_str();
}

std::string SdkString::ToStdString() const {
    return text_ != nullptr ? std::string(text_->narrow.View()) : std::string();
}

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
