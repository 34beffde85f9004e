// The five entry points of an SDK library, each with its type and base name.
// A library exports each as the base name followed by its instance suffix
// (ProcessMessage_ZulSDKCore; the suffixes are in sdk_libraries.h); any of
// them may be missing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Quellon::ZULDesktopSDK {

// Called once after loading when "InitializeEx" is absent; returns the status.
inline constexpr char kInitializeName[] = "Initialize";
using InitializeFunction = std::int32_t (*)();

// Preferred over "Initialize": takes a NUL-terminated text (this client passes
// the empty text, never null) and returns the status.
inline constexpr char kInitializeExName[] = "InitializeEx";
using InitializeExFunction = std::int32_t (*)(const char* argument);

// Called just before the library is released; its result is ignored.
inline constexpr char kFinalizeName[] = "Finalize";
using FinalizeFunction = std::int32_t (*)();

// Takes a command name and the request JSON text (both NUL-terminated UTF-8)
// and returns a NUL-terminated UTF-8 answer or null. The library owns the
// answer; it stays valid until it is handed to "FreeMessage". Several threads
// may be inside it at once.
inline constexpr char kProcessMessageName[] = "ProcessMessage";
using ProcessMessageFunction = const char* (*)(const char* command, const char* request);

// Releases what "ProcessMessage" returned; called after every "ProcessMessage",
// also with null.
inline constexpr char kFreeMessageName[] = "FreeMessage";
using FreeMessageFunction = void (*)(const char* answer);

// The export name of one entry point: baseName followed by suffix. A null
// suffix adds nothing; a null baseName counts as "".
std::string SuffixedName(const char* baseName, const char* suffix);

// The five export names of one library: each base name with its suffix.
struct EntryPointNames {
    std::string initialize;
    std::string initializeEx;
    std::string finalize;
    std::string processMessage;
    std::string freeMessage;
};

// The names with suffix (null: the base names alone).
[[nodiscard]] EntryPointNames NamesWithSuffix(const char* suffix);

// Which of the five a library has, whether looked up in a loaded module or
// read from the file's export table.
struct ExportedEntryPoints {
    bool initialize = false;
    bool initializeEx = false;
    bool finalize = false;
    bool processMessage = false;
    bool freeMessage = false;
};

// The entry points among exportNames, compared exactly (as GetProcAddress
// compares names).
[[nodiscard]] ExportedEntryPoints FindEntryPoints(const std::vector<std::string>& exportNames,
                                                  const EntryPointNames& names);

// How a sender initialises a freshly loaded library: "InitializeEx" (with the
// empty text) when it exports it, else "Initialize", else not at all.
enum class Initialisation { InitializeEx, Initialize, None };
[[nodiscard]] constexpr Initialisation InitialisationOf(const ExportedEntryPoints& exports) {
    return exports.initializeEx ? Initialisation::InitializeEx
                                : (exports.initialize ? Initialisation::Initialize : Initialisation::None);
}

// Whether a loaded copy answers commands: only one with "ProcessMessage". A
// copy without it counts as not loaded; the sender releases it (after
// "Finalize" when it was initialised) and tries the next copy of its walk.
[[nodiscard]] constexpr bool GivesMessageFunction(const ExportedEntryPoints& exports) { return exports.processMessage; }

}  // namespace Quellon::ZULDesktopSDK
