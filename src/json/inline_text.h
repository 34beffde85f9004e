// The text of a JSON node, the key of a member and the text of an SdkString.
// Like std::string, but texts of up to kInlineBytes bytes live inside the
// object: the keys, GUIDs, session ids and names of the SDK's messages do,
// where std::string's 15 bytes hold few of them and each longer text costs a
// heap allocation per node and per copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace Quellon::ZULDesktopSDK {

class InlineText {
public:
    static constexpr std::size_t kInlineBytes = 39;

    // Empty.
    InlineText() noexcept { inline_[0] = '\0'; }
    // A copy of text (which may hold NUL bytes; the JSON model never stores any).
    explicit InlineText(std::string_view text) : InlineText() { Assign(text); }
    InlineText(const InlineText& other) : InlineText() { Assign(other.View()); }
    InlineText(InlineText&& other) noexcept : InlineText() { Take(other); }
    InlineText& operator=(const InlineText& other) {
        if (this != &other) {
            Assign(other.View());
        }
        return *this;
    }
    InlineText& operator=(InlineText&& other) noexcept {
        if (this != &other) {
            Release();
            Take(other);
        }
        return *this;
    }
    // text may lie inside this object's own text.
    InlineText& operator=(std::string_view text) {
        Assign(text);
        return *this;
    }
    ~InlineText() { Release(); }

    [[nodiscard]] bool empty() const noexcept { return size_ == 0; }
    [[nodiscard]] std::size_t size() const noexcept { return size_; }
    // The bytes, always followed by a NUL; valid until the next change.
    [[nodiscard]] const char* data() const noexcept { return OnHeap() ? heap_.bytes : inline_; }
    [[nodiscard]] const char* c_str() const noexcept { return data(); }
    [[nodiscard]] std::string_view View() const noexcept { return std::string_view(data(), size_); }
    operator std::string_view() const noexcept { return View(); }

    void clear() noexcept { Release(); }

private:
    bool OnHeap() const noexcept { return size_ > kInlineBytes; }

    void Assign(std::string_view text) {
        if (text.size() <= kInlineBytes && !OnHeap()) {
            // Inline to inline; text may lie inside this object, which memmove allows.
            std::memmove(inline_, text.data(), text.size());
            inline_[text.size()] = '\0';
            size_ = text.size();
            return;
        }
        if (text.size() <= kInlineBytes) {
            // Moved before the heap buffer goes: text may lie inside it.
            char copy[kInlineBytes + 1];
            std::memcpy(copy, text.data(), text.size());
            Release();
            std::memcpy(inline_, copy, text.size());
            inline_[text.size()] = '\0';
            size_ = text.size();
            return;
        }
        if (OnHeap() && heap_.capacity >= text.size()) {
            std::memmove(heap_.bytes, text.data(), text.size());
            heap_.bytes[text.size()] = '\0';
            size_ = text.size();
            return;
        }
        char* bytes = new char[text.size() + 1];
        std::memcpy(bytes, text.data(), text.size());
        bytes[text.size()] = '\0';
        Release();
        heap_.bytes = bytes;
        heap_.capacity = text.size();
        size_ = text.size();
    }

    // Takes other's text, leaving other empty; this holds nothing.
    void Take(InlineText& other) noexcept {
        size_ = other.size_;
        if (other.OnHeap()) {
            heap_ = other.heap_;
        } else {
            std::memcpy(inline_, other.inline_, other.size_ + 1);
        }
        other.size_ = 0;
        other.inline_[0] = '\0';
    }

    // Frees a heap buffer; the text is then empty, held inline.
    void Release() noexcept {
        if (OnHeap()) {
            delete[] heap_.bytes;
        }
        size_ = 0;
        inline_[0] = '\0';
    }

    struct Heap {
        char* bytes;           // size_ bytes and a NUL
        std::size_t capacity;  // bytes the buffer holds before its NUL
    };
    std::size_t size_ = 0;
    union {
        char inline_[kInlineBytes + 1];
        Heap heap_;
    };
};

// Byte order as unsigned bytes, shorter first on a common prefix: the order of
// the members. Compared eight bytes at a time in the calling code rather than
// through memcmp, whose call costs more than the few words a key holds.
inline int CompareBytes(std::string_view a, std::string_view b) noexcept {
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    std::size_t i = 0;
    // Equal words are passed over whole; the first that differs decides, read
    // as a big-endian number, whose order is that of its bytes.
    for (; i + 8 <= common; i += 8) {
        std::uint64_t wordA;
        std::uint64_t wordB;
        std::memcpy(&wordA, a.data() + i, 8);
        std::memcpy(&wordB, b.data() + i, 8);
        if (wordA != wordB) {
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
            wordA = __builtin_bswap64(wordA);
            wordB = __builtin_bswap64(wordB);
#endif
            return wordA < wordB ? -1 : 1;
        }
    }
    for (; i < common; ++i) {
        const auto byteA = static_cast<unsigned char>(a[i]);
        const auto byteB = static_cast<unsigned char>(b[i]);
        if (byteA != byteB) {
            return byteA < byteB ? -1 : 1;
        }
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}
inline bool operator<(const InlineText& a, const InlineText& b) noexcept { return CompareBytes(a.View(), b.View()) < 0; }
inline bool operator<(const InlineText& a, std::string_view b) noexcept { return CompareBytes(a.View(), b) < 0; }
inline bool operator<(std::string_view a, const InlineText& b) noexcept { return CompareBytes(a, b.View()) < 0; }
inline bool operator==(const InlineText& a, std::string_view b) noexcept { return a.View() == b; }
inline bool operator!=(const InlineText& a, std::string_view b) noexcept { return a.View() != b; }

}  // namespace Quellon::ZULDesktopSDK
