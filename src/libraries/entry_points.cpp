#include "libraries/entry_points.h"

namespace Quellon::ZULDesktopSDK {

std::string SuffixedName(const char* baseName, const char* suffix) {
    std::string name(baseName != nullptr ? baseName : "");
    if (suffix != nullptr) {
        name += suffix;
    }
    return name;
}

}  // namespace Quellon::ZULDesktopSDK
