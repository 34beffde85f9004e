#include "import_search.h"

#include "json/text_conversion.h"

namespace Quellon::ZULDesktopSDK::Doctor {

namespace {

void Add(std::vector<SearchFolder>& order, SearchPlace place, const std::wstring& folder) {
    if (!folder.empty()) {
        order.push_back(SearchFolder{place, folder});
    }
}

std::wstring Joined(const std::wstring& folder, const std::wstring& name) {
    std::wstring path = folder;
    while (!path.empty() && (path.back() == L'\\' || path.back() == L'/')) {
        path.pop_back();
    }
    return path + L"\\" + name;
}

bool StartsWithIgnoringCase(const std::string& text, const char* prefix) {
    for (std::size_t i = 0; prefix[i] != '\0'; ++i) {
        if (i >= text.size() || (text[i] | 0x20) != prefix[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::vector<SearchFolder> HostSearchOrder(const std::wstring& hostFolder, const std::wstring& systemFolder,
                                          const std::wstring& windowsFolder, const std::wstring& pathVariable) {
    std::vector<SearchFolder> order;
    Add(order, SearchPlace::HostFolder, hostFolder);
    Add(order, SearchPlace::SystemFolder, systemFolder);
    if (!windowsFolder.empty()) {
        Add(order, SearchPlace::OldSystemFolder, Joined(windowsFolder, L"System"));
    }
    Add(order, SearchPlace::WindowsFolder, windowsFolder);
    std::size_t start = 0;
    while (start <= pathVariable.size()) {
        std::size_t end = pathVariable.find(L';', start);
        if (end == std::wstring::npos) {
            end = pathVariable.size();
        }
        Add(order, SearchPlace::PathFolder, pathVariable.substr(start, end - start));
        start = end + 1;
    }
    return order;
}

ImportLookup FindImport(const std::string& library, const std::vector<SearchFolder>& order,
                        const std::wstring& pluginFolder, const FileExists& exists) {
    ImportLookup lookup;
    lookup.library = library;
    if (StartsWithIgnoringCase(library, "api-") || StartsWithIgnoringCase(library, "ext-")) {
        lookup.found = true;
        lookup.place = SearchPlace::ApiSet;
        return lookup;
    }
    const std::wstring name = Utf8ToWide(library);
    for (const SearchFolder& folder : order) {
        const std::wstring file = Joined(folder.folder, name);
        if (exists(file)) {
            lookup.found = true;
            lookup.place = folder.place;
            lookup.file = file;
            return lookup;
        }
    }
    if (!pluginFolder.empty() && exists(Joined(pluginFolder, name))) {
        lookup.besidePlugin = Joined(pluginFolder, name);
    }
    return lookup;
}

}  // namespace Quellon::ZULDesktopSDK::Doctor
