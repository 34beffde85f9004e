#include "plugin_texts.h"

#include "json/text_conversion.h"

namespace Quellon::ZULDesktopSDK::Doctor {

namespace {

constexpr char kGivePlugin[] = "zul-doctor takes the plug-in's DLL (ZULConnection.dll) first, then the host's program";

std::string Hex(std::uint16_t value) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text = "0x";
    for (int shift = 12; shift >= 0; shift -= 4) {
        text += digits[(value >> shift) & 0xF];
    }
    return text;
}

std::string LacksText(const PluginFileCheck& file) {
    std::string lacks;
    if (!file.connect) {
        lacks = ConnectExportName();
    }
    if (!file.disconnect) {
        lacks += (lacks.empty() ? "" : " and ") + std::string(DisconnectExportName());
    }
    return lacks;
}

}  // namespace

const char* PluginFileKindWord(PluginFileKind kind) {
    switch (kind) {
        case PluginFileKind::Missing:
            return "missing";
        case PluginFileKind::Folder:
            return "folder";
        case PluginFileKind::Unreadable:
            return "unreadable";
        case PluginFileKind::NotAnImage:
            return "notAnImage";
        case PluginFileKind::Program:
            return "program";
        case PluginFileKind::OtherMachine:
            return "otherMachine";
        case PluginFileKind::NotThePlugin:
            return "notThePlugin";
        case PluginFileKind::Plugin:
            break;
    }
    return "plugin";
}

const char* FileContentWord(FileContent content) {
    switch (content) {
        case FileContent::JsonText:
            return "jsonText";
        case FileContent::Text:
            return "text";
        case FileContent::Binary:
            break;
    }
    return "binary";
}

const char* SearchPlaceDescription(SearchPlace place) {
    switch (place) {
        case SearchPlace::HostFolder:
            return "the host's folder";
        case SearchPlace::SystemFolder:
            return "the system folder";
        case SearchPlace::OldSystemFolder:
            return "the 16-bit system folder";
        case SearchPlace::WindowsFolder:
            return "the Windows folder";
        case SearchPlace::PathFolder:
            return "on PATH";
        case SearchPlace::ApiSet:
            break;
    }
    return "an API set, which the loader maps to a system DLL";
}

const char* SearchPlaceWord(SearchPlace place) {
    switch (place) {
        case SearchPlace::HostFolder:
            return "hostFolder";
        case SearchPlace::SystemFolder:
            return "systemFolder";
        case SearchPlace::OldSystemFolder:
            return "oldSystemFolder";
        case SearchPlace::WindowsFolder:
            return "windowsFolder";
        case SearchPlace::PathFolder:
            return "path";
        case SearchPlace::ApiSet:
            break;
    }
    return "apiSet";
}

std::string PluginFileDescription(const PluginFileCheck& file) {
    switch (file.kind) {
        case PluginFileKind::Missing:
            return "does not exist: check the path given for the plug-in's DLL (ZULConnection.dll)";
        case PluginFileKind::Folder:
            return "is a folder, not the plug-in's DLL: give the path of ZULConnection.dll in it";
        case PluginFileKind::Unreadable:
            return "is no plug-in: " + file.problem;
        case PluginFileKind::NotAnImage:
            switch (file.content) {
                case FileContent::JsonText:
                    return std::string("is no Windows DLL but a JSON text, perhaps a scenario: ") + kGivePlugin;
                case FileContent::Text:
                    return std::string("is no Windows DLL but a text: ") + kGivePlugin;
                case FileContent::Binary:
                    break;
            }
            return "is no Windows DLL (" + file.problem + "): " + kGivePlugin;
        case PluginFileKind::Program:
            return std::string("is a Windows program, not a DLL (the host, perhaps): ") + kGivePlugin;
        case PluginFileKind::OtherMachine:
            return "is a DLL for another machine (" + Hex(file.machine) +
                   ") than x64, which a 64-bit host cannot load: give the 64-bit plug-in";
        case PluginFileKind::NotThePlugin:
            if (!file.sdkLibrary.empty()) {
                return "is the SDK library " + file.sdkLibrary + ", not the plug-in: it does not export " +
                       LacksText(file) + "; " + kGivePlugin;
            }
            return "is a 64-bit DLL but not the plug-in: it does not export " + LacksText(file) +
                   ", which a host looks up; give the plug-in's DLL (ZULConnection.dll)";
        case PluginFileKind::Plugin:
            break;
    }
    return "is a 64-bit DLL that exports Connect and Disconnect under their Microsoft C++ ABI names";
}

std::string ImportLookupText(const ImportLookup& lookup) {
    if (lookup.found && lookup.place == SearchPlace::ApiSet) {
        return lookup.library + ": " + SearchPlaceDescription(lookup.place);
    }
    if (lookup.found) {
        return lookup.library + ": " + WideToUtf8(lookup.file) + " (" + SearchPlaceDescription(lookup.place) + ")";
    }
    std::string text = lookup.library + ": NOT FOUND beside the host, in the system folders or on PATH";
    if (!lookup.besidePlugin.empty()) {
        text += "; the copy beside the plug-in, " + WideToUtf8(lookup.besidePlugin) +
                ", is not where the loader looks for the plug-in's imports";
    }
    return text;
}

std::string PluginVerdictText(const PluginDiagnosis& plugin) {
    if (!IsThePlugin(plugin)) {
        return "not a plug-in: the file " + PluginFileDescription(plugin.file);
    }
    if (!plugin.file.imports.valid) {
        return "cannot load: its import table cannot be read (" + plugin.file.imports.problem +
               "): rebuild or reinstall the plug-in";
    }
    const std::vector<const ImportLookup*> missing = MissingImports(plugin);
    if (missing.empty()) {
        return "loads: every DLL it imports is where the loader looks for the host";
    }
    std::string names;
    bool besidePlugin = false;
    for (const ImportLookup* lookup : missing) {
        names += (names.empty() ? "" : ", ") + lookup->library;
        besidePlugin = besidePlugin || !lookup->besidePlugin.empty();
    }
    const bool one = missing.size() == 1;
    std::string text = "cannot load: Windows does not find " + names + ", which it imports; put " +
                       (one ? "it" : "them") + " beside the host's program (or in a folder on PATH)";
    if (besidePlugin) {
        text += ", not beside the plug-in";
    }
    return text + ", unless the host has " + (one ? "it" : "them") + " loaded already";
}

}  // namespace Quellon::ZULDesktopSDK::Doctor
