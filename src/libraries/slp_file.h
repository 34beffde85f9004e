// "slp.json": where products declare their own SDK copies, keyed by the folder
// of the product's executable. These functions read and match the file
// without keeping anything; the process-wide cache (product_library_path_cache.h)
// and any tool that explains the search call exactly these.
#pragma once

#include "json/json_value.h"
#include "storage/data_file_trust.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Quellon::ZULDesktopSDK {

constexpr const wchar_t* kSlpFileName = L"slp.json";
constexpr const char* kProductLibraryPathMember = "ProductLibraryPath";
constexpr const char* kProductLibraryMember = "ZUL";

// The largest "slp.json" that is read: room for some 800 entries of paths of
// full length. A larger file is refused as unreadable, so that a crafted one
// cannot make the host parse without bound.
inline constexpr std::int64_t kMaxSlpFileBytes = 256 * 1024;

// What one look at slp folder\"slp.json" found.
struct SlpReading {
    std::wstring file;            // the file's path; empty when the slp folder is empty
    bool exists = false;          // PathFileExistsW answered 1
    bool tooLarge = false;        // larger than kMaxSlpFileBytes: not read, taken as a text that does not parse
    bool parsed = false;          // the text parsed as JSON (the search does not look at it)
    JsonValue document;           // null for no file or an empty text; a Null node for text that does not parse
    bool hasProductLibraryPath = false;  // document is non-null and has "ProductLibraryPath"
    // Whether an existing file may be used (CheckDataFile); one that may not is
    // not read: its document stays null, as for a file that is not there.
    DataFileUse use;
};

// slpFolder joined with "slp.json"; "" for an empty folder.
[[nodiscard]] std::wstring SlpFilePath(const std::wstring& slpFolder);

// Reads and parses the file (a byte-order mark is accepted) when policy lets
// it be used. Changes nothing.
[[nodiscard]] SlpReading ReadSlpFile(const std::wstring& slpFolder, const DataFilePolicy& policy);
// The same with this process's policy (PluginDataFilePolicy).
[[nodiscard]] SlpReading ReadSlpFile(const std::wstring& slpFolder);

enum class SlpMatchKind { None, Exact, Prefix };

// Which entry of "ProductLibraryPath" a product folder matched.
struct SlpMatch {
    SlpMatchKind kind = SlpMatchKind::None;
    // The product folder for an exact match, the member name as written in the
    // file for a prefix match; empty for none.
    std::wstring productFolderKey;
    std::string productLibraryText;    // the entry's "ZUL" text as in the file; "" when missing
    std::wstring productLibraryPath;   // that text in UTF-16
    // Member names that are no full path (IsFullPath), in byte order: never
    // matched, since what they match would depend on the current folder.
    std::vector<std::wstring> keysNotFull;
    // The folder the entry leads to when it is a network or device path that
    // was refused (productLibraryPath is then empty); "" otherwise.
    std::wstring refusedNetworkPath;
};

// The entry for productFolder (normalised, as ModuleFilePath gives it): the
// member whose name equals it byte for byte; otherwise the first member name,
// in ascending byte order, that is a full path and a path prefix of it
// (component-wise, ignoring case, both in absolute form). None for a
// document without "ProductLibraryPath" or without a matching entry. With
// refuseNetworkPaths (a machine-wide file in a privileged process), an entry
// whose folder (the "ZUL" path, or the key joined with a relative one) is a
// network or device path (IsNetworkPath) matches with an empty product
// library path: nothing there is ever looked at, since the look alone would
// log the process's account on to that server.
[[nodiscard]] SlpMatch MatchSlpDocument(const JsonValue& document, const std::wstring& productFolder,
                                        bool refuseNetworkPaths = false);

}  // namespace Quellon::ZULDesktopSDK
