// The words zul-doctor uses for the plug-in's file and its imports, shared by
// the text report and the JSON document. UTF-8; texts returned as const char*
// are in static storage.
#pragma once

#include "plugin_diagnosis.h"

#include <string>

namespace Quellon::ZULDesktopSDK::Doctor {

// The kind as a JSON word: "missing", "folder", "unreadable", "notAnImage",
// "program", "otherMachine", "notThePlugin", "plugin".
[[nodiscard]] const char* PluginFileKindWord(PluginFileKind kind);

// A file's content as a JSON word: "binary", "jsonText", "text".
[[nodiscard]] const char* FileContentWord(FileContent content);

// Where an import is found, for people ("the host's folder", ...) and as a
// JSON word ("hostFolder", "systemFolder", "oldSystemFolder",
// "windowsFolder", "path", "apiSet").
[[nodiscard]] const char* SearchPlaceDescription(SearchPlace place);
[[nodiscard]] const char* SearchPlaceWord(SearchPlace place);

// What the file is, for people, with what to do when it is no plug-in: a
// sentence without the file's name ("is a folder, not the plug-in's DLL: ...").
[[nodiscard]] std::string PluginFileDescription(const PluginFileCheck& file);

// One imported library's line: "<name>: <file> (<place>)", or that it is
// not found and where it was looked for.
[[nodiscard]] std::string ImportLookupText(const ImportLookup& lookup);

// The verdict on the plug-in in one line: that it loads, or that it cannot
// and the first thing to do (the missing libraries named), or that the file
// is no plug-in and what it is.
[[nodiscard]] std::string PluginVerdictText(const PluginDiagnosis& plugin);

}  // namespace Quellon::ZULDesktopSDK::Doctor
