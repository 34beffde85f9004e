// Which copy of one SDK library the plug-in's sender would load, and whether
// it would answer commands: the sender's own search from the plug-in's site,
// its bin-copy decision, and its load walk, each copy judged by the entry
// points its export table names (read from the file, not loaded).
#pragma once

#include "libraries/bin_copy_decision.h"
#include "libraries/candidate_set.h"
#include "libraries/entry_points.h"
#include "libraries/library_message_sender.h"
#include "libraries/library_trust.h"
#include "libraries/pe_exports.h"
#include "libraries/product_library_path_cache.h"
#include "libraries/sdk_libraries.h"
#include "libraries/search_site.h"

#include <string>
#include <vector>

namespace Quellon::ZULDesktopSDK::Doctor {

// One copy of the load walk as the file tells it.
struct WalkStepDiagnosis {
    LoadStep step;
    bool tried = true;             // false: an earlier copy answered, so the walk never gets here
    bool exists = false;           // the file is there
    PeExportReading image;         // its headers and export names, when it exists
    ExportedEntryPoints exports;   // FindEntryPoints of its names for the sender's names
    // What the sender's attempt would give: NoFile, NotLoaded (not a 64-bit
    // image: the loader refuses it), NoMessageFunction or Answers.
    StepOutcome outcome = StepOutcome::NoFile;
};

// What the library's commands meet.
enum class LibraryVerdict {
    Found,     // a copy of the walk answers commands
    Unusable,  // a copy is there, but none answers: every command returns 1
    NotFound,  // no copy to load
};

struct LibraryDiagnosis {
    SdkLibrary library = SdkLibrary::Core;
    std::wstring libraryFile;    // as the registry gives it to the sender
    std::wstring sdkBinFolder;   // the sender's
    std::wstring sdkDataFolder;  // the sender's; empty for the beacon
    EntryPointNames names;       // the sender's export names
    LibrarySearch search;        // the sender's Search from the plug-in's site
    bool chosenFolderExists = false;  // LoadFromFolder tries nothing in a folder that is not there
    BinCopyDecision binCopy;          // DecideBinCopy(sdkBinFolder, chosen folder, library file)
    bool binCopyExists = false;       // the two files of the decision; a missing one has version 0
    bool chosenCopyExists = false;
    bool binCopyIsChosen = false;     // the search chose the bin folder's copy itself
    SignatureReading signature;       // ReadLibrarySignatures(bin copy) when the decision checked it
    std::vector<std::string> trustResultTexts;  // ErrorText of each signature's trust result, in order
    std::vector<WalkStepDiagnosis> walk;        // every step of the load walk, in order
    int answering = -1;                         // the step that answers commands; -1 for none
    LibraryVerdict verdict = LibraryVerdict::NotFound;
};

// True when the library's commands would reach a copy.
[[nodiscard]] inline bool IsFound(const LibraryDiagnosis& library) { return library.verdict == LibraryVerdict::Found; }

// The file of the copy that answers; "" for none.
[[nodiscard]] std::wstring AnsweringFile(const LibraryDiagnosis& library);

// The diagnosis of sender (made by MakeLibrarySender for library, or the
// plug-in's own) searching from site with cache, as its first command would.
// Sets cache's slp folder as the sender's search does and reads versions,
// signatures and export tables; loads, creates and writes nothing.
[[nodiscard]] LibraryDiagnosis DiagnoseLibrary(SdkLibrary library, const LibraryMessageSender& sender,
                                               const SearchSite& site, ProductLibraryPathCache& cache);

}  // namespace Quellon::ZULDesktopSDK::Doctor
