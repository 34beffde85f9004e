#include "plugin_diagnosis.h"

#include <utility>

namespace Quellon::ZULDesktopSDK::Doctor {

bool IsThePlugin(const PluginDiagnosis& plugin) { return plugin.file.kind == PluginFileKind::Plugin; }

bool PluginLoads(const PluginDiagnosis& plugin) {
    return IsThePlugin(plugin) && plugin.file.imports.valid && MissingImports(plugin).empty();
}

std::vector<const ImportLookup*> MissingImports(const PluginDiagnosis& plugin) {
    std::vector<const ImportLookup*> missing;
    for (const ImportLookup& lookup : plugin.imports) {
        if (!lookup.found) {
            missing.push_back(&lookup);
        }
    }
    return missing;
}

PluginDiagnosis JudgePlugin(PluginFileCheck file, std::vector<SearchFolder> order, const std::wstring& pluginFolder,
                            const FileExists& exists) {
    PluginDiagnosis plugin;
    plugin.file = std::move(file);
    if (!IsThePlugin(plugin)) {
        return plugin;
    }
    plugin.searchOrder = std::move(order);
    for (const std::string& library : plugin.file.imports.libraries) {
        plugin.imports.push_back(FindImport(library, plugin.searchOrder, pluginFolder, exists));
    }
    return plugin;
}

}  // namespace Quellon::ZULDesktopSDK::Doctor
