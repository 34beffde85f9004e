#include "base/windows_first.h"

#include "system_errors.h"

#include "texts.h"

namespace MOR::Host {

namespace {

// The system's text for an error code, on one line ("" when it has none).
std::string SystemText(DWORD code) {
    wchar_t* buffer = nullptr;
    const DWORD units = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
        reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text(buffer != nullptr ? buffer : L"", units);
    LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' || text.back() == L'.')) {
        text.pop_back();
    }
    return Narrow(text);
}

}  // namespace

std::string FailureText(const std::string& what, DWORD code) {
    const std::string text = SystemText(code);
    return what + " failed with error " + std::to_string(code) + (text.empty() ? "" : " (" + text + ")");
}

}  // namespace MOR::Host
