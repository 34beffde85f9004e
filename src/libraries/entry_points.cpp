#include "libraries/entry_points.h"

#include <algorithm>

namespace Quellon::ZULDesktopSDK {

std::string SuffixedName(const char* baseName, const char* suffix) {
    std::string name(baseName != nullptr ? baseName : "");
    if (suffix != nullptr) {
        name += suffix;
    }
    return name;
}

EntryPointNames NamesWithSuffix(const char* suffix) {
    return EntryPointNames{SuffixedName(kInitializeName, suffix), SuffixedName(kInitializeExName, suffix),
                           SuffixedName(kFinalizeName, suffix), SuffixedName(kProcessMessageName, suffix),
                           SuffixedName(kFreeMessageName, suffix)};
}

ExportedEntryPoints FindEntryPoints(const std::vector<std::string>& exportNames, const EntryPointNames& names) {
    const auto has = [&exportNames](const std::string& name) {
        return std::find(exportNames.begin(), exportNames.end(), name) != exportNames.end();
    };
    ExportedEntryPoints exports;
    exports.initialize = has(names.initialize);
    exports.initializeEx = has(names.initializeEx);
    exports.finalize = has(names.finalize);
    exports.processMessage = has(names.processMessage);
    exports.freeMessage = has(names.freeMessage);
    return exports;
}

}  // namespace Quellon::ZULDesktopSDK
