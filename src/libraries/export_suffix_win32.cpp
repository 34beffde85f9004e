#include "base/windows_first.h"

#include "libraries/internal/export_suffix.h"

#include "json/text_conversion.h"
#include "storage/path_helpers.h"

#include <shlwapi.h>

namespace Quellon::ZULDesktopSDK {

std::string ExportSuffixFromFile(const std::wstring& libraryFile) {
    const std::wstring fileName(PathFindFileNameW(libraryFile.c_str()));
    std::string stem = WideToUtf8(ReplaceExtension(fileName, nullptr));
    if (stem.compare(0, 3, "lib") == 0) {
        stem.erase(0, 3);
    }
    return "_" + stem;
}

}  // namespace Quellon::ZULDesktopSDK
