#include "storage/path_text.h"

namespace Quellon::ZULDesktopSDK {

namespace {

bool IsSeparator(wchar_t unit) { return unit == L'\\' || unit == L'/'; }

void DropTrailingSeparators(std::wstring& path) {
    while (path.size() > 2 && IsSeparator(path.back())) {
        path.pop_back();
    }
}

}  // namespace

std::wstring JoinName(const std::wstring& folder, const std::wstring& name) {
    std::wstring joined = folder;
    DropTrailingSeparators(joined);
    if (!name.empty() && name[0] != L'\\' && !joined.empty() && joined.back() != L'\\') {
        joined += L'\\';
    }
    joined += name;
    DropTrailingSeparators(joined);
    return joined;
}

}  // namespace Quellon::ZULDesktopSDK
