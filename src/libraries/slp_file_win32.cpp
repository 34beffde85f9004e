#include "base/windows_first.h"

#include "libraries/slp_file.h"

#include "json/json_text.h"
#include "json/text_conversion.h"
#include "storage/file_io.h"
#include "storage/path_helpers.h"
#include "storage/path_queries.h"
#include "storage/path_relations.h"

namespace Quellon::ZULDesktopSDK {

namespace {

SlpMatch MatchOf(SlpMatchKind kind, const JsonValue& entry, std::wstring key, bool refuseNetworkPaths) {
    SlpMatch match;
    match.kind = kind;
    match.productFolderKey = std::move(key);
    match.productLibraryText = Text(FindMember(entry, kProductLibraryMember)).ToStdString();
    match.productLibraryPath = Utf8ToWide(match.productLibraryText);
    if (refuseNetworkPaths && !match.productLibraryPath.empty()) {
        const std::wstring folder = IsRelativePath(match.productLibraryPath)
                                        ? PathJoin(match.productFolderKey, match.productLibraryPath)
                                        : match.productLibraryPath;
        if (IsNetworkPath(folder)) {
            match.refusedNetworkPath = folder;
            match.productLibraryPath.clear();
        }
    }
    return match;
}

}  // namespace

std::wstring SlpFilePath(const std::wstring& slpFolder) {
    return slpFolder.empty() ? std::wstring() : PathJoin(slpFolder, kSlpFileName);
}

SlpReading ReadSlpFile(const std::wstring& slpFolder) { return ReadSlpFile(slpFolder, PluginDataFilePolicy()); }

SlpReading ReadSlpFile(const std::wstring& slpFolder, const DataFilePolicy& policy) {
    SlpReading reading;
    if (slpFolder.empty()) {
        return reading;
    }
    reading.file = SlpFilePath(slpFolder);
    reading.exists = PathExists(reading.file);
    if (!reading.exists) {
        return reading;
    }
    reading.use = CheckDataFile(policy, reading.file, DataFileKind::File);
    if (!reading.use.usable) {
        return reading;
    }
    const std::string text = ReadBoundedTextFile(reading.file, kMaxSlpFileBytes, reading.tooLarge);
    if (reading.tooLarge) {
        // Counted as read, as a text that does not parse is: a Null node without entries.
        static_cast<void>(ParseJsonText(SdkString::FromStdString("null"), reading.document));
        return reading;
    }
    reading.parsed = ParseJsonText(SdkString::FromStdString(text), reading.document);
    reading.hasProductLibraryPath = !reading.document.IsNull() && HasMember(reading.document, kProductLibraryPathMember);
    return reading;
}

SlpMatch MatchSlpDocument(const JsonValue& document, const std::wstring& productFolder, bool refuseNetworkPaths) {
    const JsonValue& entries = FindMember(document, kProductLibraryPathMember);
    std::vector<SdkString> fullKeys;
    std::vector<std::wstring> keysNotFull;
    for (const SdkString& name : MemberNames(entries)) {
        std::wstring wideName = Utf8ToWide(name.ToStdString());
        if (IsFullPath(wideName)) {
            fullKeys.push_back(name);
        } else {
            keysNotFull.push_back(std::move(wideName));
        }
    }
    SlpMatch match;
    const std::string exactName = WideToUtf8(productFolder);
    if (HasMember(entries, exactName.c_str())) {
        match = MatchOf(SlpMatchKind::Exact, FindMember(entries, exactName.c_str()), productFolder, refuseNetworkPaths);
    } else {
        PathPrefixTest product(productFolder);
        for (const SdkString& name : fullKeys) {
            const std::wstring wideName = Utf8ToWide(name.ToStdString());
            if (product.IsUnder(wideName)) {
                match = MatchOf(SlpMatchKind::Prefix, FindMember(entries, name), wideName, refuseNetworkPaths);
                break;
            }
        }
    }
    match.keysNotFull = std::move(keysNotFull);
    return match;
}

}  // namespace Quellon::ZULDesktopSDK
