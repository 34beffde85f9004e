/*
 * Steps through DER elements in borrowed memory and turns object identifiers into dotted text.
 * Expect and Optional are built on Next, and a failure sticks to the cursor, so reads can be
 * chained and checked once at the end.
 */
#include "der.h"

namespace PeSignatures {

bool DerCursor::Next(DerElement& element) {
    if (failed_ || at_ == end_) {
        return false;
    }
    const std::uint8_t* p = at_;
    const std::size_t left = static_cast<std::size_t>(end_ - p);
    if (left < 2 || (p[0] & 0x1F) == 0x1F) {  // high tag numbers never occur here
        failed_ = true;
        return false;
    }
    const std::uint8_t tag = p[0];
    std::size_t length = p[1];
    std::size_t header = 2;
    // Long form: the low seven bits count the length octets. 82 01 0A gives length 266 and a
    // 4-byte header.
    if (length & 0x80) {
        const std::size_t octets = length & 0x7F;
        // 0x80 is the indefinite form, which DER forbids; four octets cover any file here.
        if (octets == 0 || octets > 4 || left < 2 + octets) {
            failed_ = true;
            return false;
        }
        length = 0;
        for (std::size_t i = 0; i < octets; ++i) {
            length = (length << 8) | p[2 + i];
        }
        header += octets;
    }
    // Compared with what remains, so no pointer past the end is formed.
    if (length > left - header) {
        failed_ = true;
        return false;
    }
    element.tag = tag;
    element.begin = p;
    element.contents = p + header;
    element.contentLength = length;
    // Moves past the whole element; reading its contents takes another cursor.
    at_ = element.end();
    return true;
}

// Unlike Next, treats the end of the data as a failure.
bool DerCursor::Expect(std::uint8_t tag, DerElement& element) {
    if (!Next(element)) {
        failed_ = true;
        return false;
    }
    if (element.tag != tag) {
        failed_ = true;
        return false;
    }
    return true;
}

bool DerCursor::Optional(std::uint8_t tag, DerElement& element) {
    // Peeks at the tag, so an absent element is neither consumed nor a failure.
    if (failed_ || at_ == end_ || *at_ != tag) {
        return false;
    }
    return Next(element);
}

std::string OidText(const DerElement& oid) {
    if (oid.tag != kDerOid || oid.contentLength == 0 || (oid.contents[oid.contentLength - 1] & 0x80)) {
        return "";
    }
    std::string text;
    std::uint64_t value = 0;
    bool first = true;
    for (std::size_t i = 0; i < oid.contentLength; ++i) {
        // Stops before the shift by 7 could lose high bits.
        if (value > (UINT64_MAX >> 7)) {
            return "";
        }
        value = (value << 7) | (oid.contents[i] & 0x7F);
        if (oid.contents[i] & 0x80) {
            continue;
        }
        if (first) {
            // The first value packs two arcs as 40 * a + b: 0x2A is 42, giving "1.2". Arcs 0 and 1
            // stay below 80, so anything larger belongs to arc 2.
            const std::uint64_t arc = value < 80 ? value / 40 : 2;
            text = std::to_string(arc) + "." + std::to_string(value - arc * 40);
            first = false;
        } else {
            text += "." + std::to_string(value);
        }
        value = 0;
    }
    return text;
}

}  // namespace PeSignatures
