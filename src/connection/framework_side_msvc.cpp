/*
 * Wraps the framework's strings as pointer and length without copying, so a result is valid only
 * while the string keeps its buffer.
 */
#include "connection/internal/framework_side_msvc.h"

namespace ZulPlugin::FrameworkSide {

namespace {

template <typename Char>
size_t LengthOf(const Char* text) {
    size_t length = 0;
    // Null gives length 0 and the pointer stays null, which keeps it distinct from an empty text.
    if (text != nullptr) {
        while (text[length] != Char(0)) ++length;
    }
    return length;
}

}  // namespace

ZulText TextOf(const MOR::UTF8String& text) { return ZulText{text.Value(), LengthOf(text.Value())}; }

ZulUtf16Text TextOf(const MOR::UTF16String& text) { return ZulUtf16Text{text.Value(), LengthOf(text.Value())}; }

}  // namespace ZulPlugin::FrameworkSide
