#include "base/windows_first.h"

#include "base/unique_handle.h"
#include "json/text_conversion.h"
#include "libraries/error_text.h"

namespace Quellon::ZULDesktopSDK {

std::string ErrorText(std::uint32_t code) {
    if (code == kLastErrorCode) {
        code = GetLastError();
    }
    constexpr DWORD kFlags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    constexpr DWORD kNeutralLanguage = MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT);
    UniqueLocalPtr<wchar_t*> buffer;
    // With ALLOCATE_BUFFER the buffer argument receives the address of the text it allocates.
    const DWORD units = FormatMessageW(kFlags, nullptr, code, kNeutralLanguage, reinterpret_cast<LPWSTR>(buffer.put()),
                                       0, nullptr);
    std::string systemText;
    if (units > 0 && buffer) {
        WideToUtf8(std::wstring(buffer.get(), units), systemText);
    }
    return ComposeErrorText(code, systemText);
}

}  // namespace Quellon::ZULDesktopSDK
