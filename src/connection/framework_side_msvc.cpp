#include "connection/internal/framework_side.h"

namespace MOR::FrameworkSide {

namespace {

template <typename Char>
size_t LengthOf(const Char* text) {
    size_t length = 0;
    if (text != nullptr) {
        while (text[length] != Char(0)) ++length;
    }
    return length;
}

}  // namespace

ZulText TextOf(const UTF8String& text) { return ZulText{text.Value(), LengthOf(text.Value())}; }

ZulUtf16Text TextOf(const UTF16String& text) { return ZulUtf16Text{text.Value(), LengthOf(text.Value())}; }

}  // namespace MOR::FrameworkSide
