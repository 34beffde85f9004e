#include "base/windows_first.h"

#include "console_output.h"

#include "json/text_conversion.h"

#include <limits>

namespace Quellon::ZULDesktopSDK::Doctor {

bool WriteOutput(OutputStream stream, const std::string& text) {
    // The standard handles belong to the process: they are not closed here.
    const HANDLE handle = GetStdHandle(stream == OutputStream::Standard ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD mode = 0;
    if (GetConsoleMode(handle, &mode)) {
        const std::wstring wide = Utf8ToWide(text);
        if (wide.size() > std::numeric_limits<DWORD>::max()) {
            return false;
        }
        DWORD written = 0;
        return WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) &&
               written == wide.size();
    }
    std::size_t offset = 0;
    while (offset < text.size()) {
        const std::size_t rest = text.size() - offset;
        const DWORD chunk = rest > (1u << 20) ? (1u << 20) : static_cast<DWORD>(rest);
        DWORD written = 0;
        if (!WriteFile(handle, text.data() + offset, chunk, &written, nullptr) || written == 0) {
            return false;
        }
        offset += written;
    }
    return true;
}

}  // namespace Quellon::ZULDesktopSDK::Doctor
