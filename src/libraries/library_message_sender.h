// A message sender that finds, loads and initialises its SDK library on the
// first command.
//
// Lock order: the sender's own lock first, then the location cache's lock
// (taken inside FindLibraryFolder), never the reverse.
#pragma once

#include "base/recursive_lock.h"
#include "base/unique_handle.h"
#include "json/json_value.h"
#include "libraries/bin_copy_decision.h"
#include "libraries/candidate_set.h"
#include "libraries/empty_search_memory.h"
#include "libraries/entry_points.h"
#include "libraries/message_sender.h"
#include "libraries/return_codes.h"
#include "libraries/search_site.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Quellon::ZULDesktopSDK {

class ProductLibraryPathCache;

// The life cycle of a sender: Idle (no process function, status not 1, 8 or
// 12) until a load succeeds (Loaded, process function set) or ends with a
// blocking status (Blocked); Loaded goes back to Idle, or to Blocked when its
// status is 1, 8 or 12, by Unload; Blocked is final.
enum class SenderState { Idle, Loaded, Blocked };

// Thread safety: any thread may send. Loading runs under the sender's lock
// with a double check, so once loaded a command costs one acquire load. The
// library's functions are published only after its initialisation returned
// (and never when it refused with 12), so no command reaches a library whose
// initialisation is still running or that is being released for refusing.
// Unload, the setters and destruction must not race with sending.
class LibraryMessageSender : public MessageSender {
public:
    // libraryFile (e.g. ZulSDKCore.dll), suffix and binFolder are UTF-8 and
    // may each be null. Without a suffix it is derived from libraryFile
    // (ExportSuffixFromFile). Loads nothing.
    LibraryMessageSender(const char* libraryFile, const char* suffix, const char* binFolder);
    // Unload, unless the process is terminating (ProcessIsTerminating): then
    // the library, whose own detach has run already, is neither finalised
    // nor freed.
    ~LibraryMessageSender() override;

    // Slot 4: EnsureLoaded, then SendMessage. A failed load returns its code
    // (1, or the stored status) with nothing sent and answer untouched.
    [[nodiscard]] virtual int LoadAndSend(const std::string& command, JsonValue& request, JsonValue& answer);
    // The same for a caller that asks the answer nothing but its code
    // (SendMessageForCode).
    [[nodiscard]] int LoadAndSendForCode(const std::string& command, JsonValue& request);

    // 0 when the process function is available, after loading the library if
    // needed; otherwise the stored blocking status, or the status of a failed
    // load when it is not 0, else 1.
    [[nodiscard]] int EnsureLoaded();

    // "Finalize" and FreeLibrary for a loaded library; the status stays.
    // Nothing for a sender without a process function.
    void Unload();

    // The status is 1, 8 or 12.
    [[nodiscard]] bool IsLoadBlocked() const;

    // Where the sender is in its life cycle.
    [[nodiscard]] SenderState State() const;

    // The folder of the copy to load (the chosen folder of Search from this
    // module in this process, with the process-wide location cache), joined
    // with the file name when appendName. Never fails: without a copy, this
    // module's folder. Run under the sender's lock by EnsureLoaded; loads nothing.
    [[nodiscard]] std::wstring FindLibraryFolder(bool appendName, const char* explicitFolder);

    // What this sender's search looks at from site: sets cache's slp folder
    // to sdkDataFolder (when set), then takes the product library path and
    // its key that cache holds for site's host folder (reading "slp.json"
    // while it holds no document), with the library file and the SDK bin
    // folder of this sender and the folders of site. explicitFolder is UTF-8
    // and may be null. The one place that gathers a search's inputs: the
    // plug-in passes its own site and the process-wide cache; a tool passes
    // the plug-in's site and a cache of its own.
    [[nodiscard]] CandidateSearchInputs CandidateInputs(const char* explicitFolder, const SearchSite& site,
                                                        ProductLibraryPathCache& cache) const;
    // The same from this module in this process, with the process-wide cache.
    [[nodiscard]] CandidateSearchInputs CandidateInputs(const char* explicitFolder) const;

    // RunSearch of CandidateInputs: the whole search as EnsureLoaded runs it.
    [[nodiscard]] LibrarySearch Search(const char* explicitFolder, const SearchSite& site,
                                       ProductLibraryPathCache& cache) const;

    // Loads the library from folder, trying a newer, trusted copy from the SDK
    // bin folder first (DecideBinCopy). True when the process function is set
    // afterwards. The folder last tried is remembered: called again with it,
    // nothing is tried.
    [[nodiscard]] bool LoadFromFolder(const std::wstring& folder);

    // The registry sets these right after construction, before the first command.
    void SetSdkBinFolder(const std::wstring& folder);
    void SetSdkDataFolder(const std::wstring& folder);

    // The file name as constructed, and the two folders; references into the
    // sender, valid until the next setter call.
    [[nodiscard]] const std::wstring& LibraryFile() const { return libraryFile_; }
    [[nodiscard]] const std::wstring& SdkBinFolder() const { return sdkBinFolder_; }
    [[nodiscard]] const std::wstring& SdkDataFolder() const { return sdkDataFolder_; }
    // Empty before the first attempt and after a release; otherwise the folder
    // last tried (joined with the library file when the file was missing there).
    // Not synchronised: read it on a thread that does not race with loading.
    [[nodiscard]] const std::wstring& LoadedFolder() const;
    // The last initialisation status (0 before any).
    [[nodiscard]] std::int32_t Status() const;
    // The export names, base name plus suffix.
    [[nodiscard]] const std::string& InitializeName() const { return initializeName_; }
    [[nodiscard]] const std::string& InitializeExName() const { return initializeExName_; }
    [[nodiscard]] const std::string& FinalizeName() const { return finalizeName_; }
    [[nodiscard]] const std::string& ProcessName() const { return processName_; }
    [[nodiscard]] const std::string& FreeName() const { return freeName_; }

    // The names of the five entry points this sender looks up.
    [[nodiscard]] EntryPointNames Names() const;

    // Whether the sender remembers a search that found no copy well enough to
    // answer the next command without searching (for tests).
    [[nodiscard]] bool RemembersAnEmptySearch() const { return emptySearch_.HoldsStamps(); }

private:
    // The load (library_load_win32.cpp), run under lock_ by EnsureLoaded.
    //
    // Where the last attempt left the copy it tried; the message functions
    // are published in Bound only:
    //   Unloaded     no copy held, none remembered (construction, Unload, and a
    //                copy whose initialisation refused with 12, released again)
    //   FileMissing  the last copy tried was not there
    //   CopyFailed   the last copy tried did not load or had no message function
    //   Bound        the last copy tried is held and answers commands
    // Each step of a load walk (TryCopy) ends in one of these; Unload takes
    // Bound back to Unloaded. Blocked (SenderState) is the status's own: any
    // of these but Bound with a status of 1, 8 or 12.
    enum class LoadState { Unloaded, FileMissing, CopyFailed, Bound };

    // What BindLibrary did with a freshly loaded copy.
    enum class Binding {
        Published,          // initialised and accepted: held, its message functions published
        Refused,            // its initialisation answered 12: finalised and released
        NoMessageFunction,  // no "ProcessMessage": released (finalised first when it was initialised)
    };

    // Resolves the five entry points of module, calls its initialisation
    // (storing the status) and then keeps and publishes it, or releases it.
    [[nodiscard]] Binding BindLibrary(UniqueModule module);

    // One step of the load walk: loads step.file and binds it, recording the
    // step and the state it ends in. Adds the file to looked (when not null).
    [[nodiscard]] StepOutcome TryCopy(const LoadStep& step, std::vector<std::wstring>* looked);

    // LoadFromFolder, adding to looked (when not null) every path it looks at.
    [[nodiscard]] bool LoadFromFolder(const std::wstring& folder, std::vector<std::wstring>* looked);

    // EnsureLoaded's search and load: the search from this module with the
    // process-wide cache, then LoadFromFolder of its chosen folder; skipped
    // while the memory of an empty search still holds. True when the process
    // function is set afterwards.
    [[nodiscard]] bool SearchAndLoad();

    // The inputs of the next search that the empty-search memory compares,
    // with currentFolder as CurrentFolder reads it; valid while the sender's
    // folders and currentFolder's text stay as they are.
    [[nodiscard]] SearchKeyView CurrentSearchKey(const ProductLibraryPathCache& cache,
                                                 std::wstring_view currentFolder) const;

    std::string initializeName_;
    std::string initializeExName_;
    std::string finalizeName_;
    std::string processName_;
    std::string freeName_;
    std::string initializeExArgument_;  // always empty: passed as "", never as null
    std::wstring libraryFile_;
    std::wstring sdkBinFolder_;
    std::wstring sdkDataFolder_;
    // Guarded by lock_ while loading.
    LoadState loadState_ = LoadState::Unloaded;
    LoadStep lastTried_;                // the copy last tried; empty in Unloaded
    UniqueModule module_;               // the copy held in Bound
    FinalizeFunction finalize_ = nullptr;  // its "Finalize", when it exports one
    RecursiveLock lock_;
    std::atomic<std::int32_t> status_{0};  // read without the lock on the fast path
    EmptySearchMemory emptySearch_;        // guarded by lock_
};

}  // namespace Quellon::ZULDesktopSDK
