// A reader of DER encodings (X.690) over borrowed bytes: enough to walk the
// PKCS#7 structures of an Authenticode signature. Every length is checked
// against the bytes it lies in; nothing is copied. Definite lengths only, as
// DER requires.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace PeSignatures {

// One element: its identifier octet, and where its whole encoding and its
// contents lie (both borrowed from the bytes read).
struct DerElement {
    std::uint8_t tag = 0;  // the identifier octet; only low-tag-number forms are read
    const std::uint8_t* begin = nullptr;     // the identifier octet
    const std::uint8_t* contents = nullptr;  // after the length octets
    std::size_t contentLength = 0;

    [[nodiscard]] std::size_t EncodedLength() const {
        return static_cast<std::size_t>(contents - begin) + contentLength;
    }
    [[nodiscard]] const std::uint8_t* end() const { return contents + contentLength; }
};

// Identifier octets the walk looks for.
inline constexpr std::uint8_t kDerInteger = 0x02;
inline constexpr std::uint8_t kDerOctetString = 0x04;
inline constexpr std::uint8_t kDerOid = 0x06;
inline constexpr std::uint8_t kDerSequence = 0x30;
inline constexpr std::uint8_t kDerSet = 0x31;
inline constexpr std::uint8_t kDerContext0 = 0xA0;  // [0], constructed
inline constexpr std::uint8_t kDerContext1 = 0xA1;  // [1], constructed

// The elements of a run of encodings, one after the other (the contents of a
// constructed element, or a whole buffer). Next answers false at the end, and
// also, with failed() true, when an element does not fit or is malformed.
class DerCursor {
public:
    DerCursor(const std::uint8_t* begin, std::size_t length) : at_(begin), end_(begin + length) {}
    explicit DerCursor(const DerElement& constructed)
        : DerCursor(constructed.contents, constructed.contentLength) {}

    [[nodiscard]] bool Next(DerElement& element);
    // Next, which must succeed and have the tag.
    [[nodiscard]] bool Expect(std::uint8_t tag, DerElement& element);
    // Next when the next element has the tag; false, consuming nothing, otherwise.
    [[nodiscard]] bool Optional(std::uint8_t tag, DerElement& element);

    [[nodiscard]] bool failed() const { return failed_; }
    [[nodiscard]] bool atEnd() const { return at_ == end_; }

private:
    const std::uint8_t* at_;
    const std::uint8_t* end_;
    bool failed_ = false;
};

// The dotted form of an OBJECT IDENTIFIER's contents ("1.2.840.113549.1.7.2");
// "" when they are not a well-formed identifier.
[[nodiscard]] std::string OidText(const DerElement& oid);

}  // namespace PeSignatures
