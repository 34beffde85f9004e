// Whether a file is the plug-in as a host finds it: a 64-bit DLL that exports
// Connect and Disconnect under their Microsoft C++ ABI names, judged from the
// file's bytes without loading it, and what the file is when it is not.
#pragma once

#include "libraries/pe_imports.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Quellon::ZULDesktopSDK::Doctor {

// The names a host looks the two entry points up by, read from
// ZULConnection.def when the build is configured. Static storage.
[[nodiscard]] const char* ConnectExportName();
[[nodiscard]] const char* DisconnectExportName();

enum class PluginFileKind {
    Missing,       // no file or folder of that name
    Folder,        // a folder of that name
    Unreadable,    // a file that cannot be read, or is empty
    NotAnImage,    // no PE image (content tells what it looks like)
    Program,       // a PE image that is no DLL: a program
    OtherMachine,  // a DLL for another machine than x64, which a 64-bit host cannot load
    NotThePlugin,  // a 64-bit DLL without Connect or Disconnect
    Plugin,        // a 64-bit DLL with both
};

// What a file that is no PE image holds, as far as its first bytes tell.
enum class FileContent {
    Binary,    // anything else
    JsonText,  // text that starts as JSON does, with "{" or "[" (a scenario, perhaps)
    Text,      // other text: UTF-8 without control characters but tabs and line breaks
};

struct PluginFileCheck {
    PluginFileKind kind = PluginFileKind::Missing;
    std::string problem;                         // NotAnImage: the image reader's; Unreadable: the read's
    FileContent content = FileContent::Binary;   // NotAnImage only
    std::uint16_t machine = 0;                   // IMAGE_FILE_HEADER.Machine, for an image
    bool connect = false;                        // an image that exports ConnectExportName()
    bool disconnect = false;                     // ... and DisconnectExportName()
    std::string sdkLibrary;                      // "ZulSDKCore.dll" when it has that library's message function
    PeImportReading imports;                     // of an image, read whatever its kind
};

// The check of the bytes of an existing, readable file (size > 0).
[[nodiscard]] PluginFileCheck CheckPluginBytes(const std::uint8_t* bytes, std::size_t size);

#ifdef _WIN32
// The check of the file at path (a full path): Missing, Folder and
// Unreadable from the file system, the rest from its bytes. Reads the file
// whole; loads nothing.
[[nodiscard]] PluginFileCheck CheckPluginFile(const std::wstring& path);
#endif

}  // namespace Quellon::ZULDesktopSDK::Doctor
