#include "base/windows_first.h"

#include "storage/internal/text_case.h"

namespace Quellon::ZULDesktopSDK {

int CompareNoCase(const wchar_t* a, const wchar_t* b) { return lstrcmpiW(a, b); }

}  // namespace Quellon::ZULDesktopSDK
