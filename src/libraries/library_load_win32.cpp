// The load of LibraryMessageSender: the search's chosen folder, its load walk
// and the state each copy tried leaves, binding a copy and releasing it.
#include "base/windows_first.h"

#include "libraries/library_message_sender.h"

#include "libraries/internal/entry_point_lookup.h"
#include "libraries/internal/library_modules.h"
#include "libraries/product_library_path_cache.h"
#include "libraries/slp_file.h"
#include "storage/path_helpers.h"
#include "storage/path_queries.h"

#include <array>
#include <utility>
#include <vector>

namespace Quellon::ZULDesktopSDK {

namespace {

// How every copy leaves once it was initialised: "Finalize" (when given), then
// FreeLibrary. module is empty afterwards.
void FinalizeAndRelease(UniqueModule& module, FinalizeFunction finalize) {
    if (finalize != nullptr) {
        static_cast<void>(finalize());  // its result has no meaning
    }
    static_cast<void>(ReleaseModule(module));  // nothing is left to do when Windows refuses
}

}  // namespace

const std::wstring& LibraryMessageSender::LoadedFolder() const {
    return loadState_ == LoadState::FileMissing ? lastTried_.file : lastTried_.folder;
}

void LibraryMessageSender::Unload() {
    if (ProcessFunction() == nullptr) {
        return;
    }
    // No new command may start once "Finalize" is on its way.
    ClearMessageFunctions();
    FinalizeAndRelease(module_, std::exchange(finalize_, nullptr));
    loadState_ = LoadState::Unloaded;
    lastTried_ = LoadStep{};
}

LibraryMessageSender::Binding LibraryMessageSender::BindLibrary(UniqueModule module) {
    // Into locals: the message functions become visible to other threads only
    // once the initialisation has returned and accepted.
    const HMODULE handle = module.get();
    const auto initialize = LookUpEntryPoint<InitializeFunction>(handle, initializeName_);
    const auto initializeEx = LookUpEntryPoint<InitializeExFunction>(handle, initializeExName_);
    const auto finalize = LookUpEntryPoint<FinalizeFunction>(handle, finalizeName_);
    const auto free = LookUpEntryPoint<FreeMessageFunction>(handle, freeName_);
    const auto process = LookUpEntryPoint<ProcessMessageFunction>(handle, processName_);
    const ExportedEntryPoints exports{initialize != nullptr, initializeEx != nullptr, finalize != nullptr,
                                      process != nullptr, free != nullptr};

    const Initialisation initialisation = InitialisationOf(exports);
    switch (initialisation) {
        case Initialisation::InitializeEx:
            status_.store(initializeEx(initializeExArgument_.c_str()), std::memory_order_release);
            break;
        case Initialisation::Initialize:
            status_.store(initialize(), std::memory_order_release);
            break;
        case Initialisation::None:
            break;
    }

    if (!GivesMessageFunction(exports)) {
        // Counts as not loaded, so no Unload would ever reach it: released now,
        // before the walk tries its next copy.
        FinalizeAndRelease(module, initialisation != Initialisation::None ? finalize : nullptr);
        return Binding::NoMessageFunction;
    }
    if (status_.load(std::memory_order_relaxed) == kInitializationRefused) {
        FinalizeAndRelease(module, finalize);
        return Binding::Refused;
    }
    module_ = std::move(module);
    finalize_ = finalize;
    PublishMessageFunctions(process, free);
    return Binding::Published;
}

StepOutcome LibraryMessageSender::TryCopy(const LoadStep& step, std::vector<std::wstring>* looked) {
    if (looked != nullptr && !step.file.empty()) {
        looked->push_back(step.file);
    }
    lastTried_ = step;
    if (!PathExists(step.file)) {
        loadState_ = LoadState::FileMissing;
        return StepOutcome::NoFile;
    }
    UniqueModule module = LoadModuleFile(step.file);
    if (!module) {
        loadState_ = LoadState::CopyFailed;
        return StepOutcome::NotLoaded;
    }
    switch (BindLibrary(std::move(module))) {
        case Binding::Published:
            loadState_ = LoadState::Bound;
            return StepOutcome::Answers;
        case Binding::Refused:
            // Nothing to remember: its status now blocks every later load.
            loadState_ = LoadState::Unloaded;
            lastTried_ = LoadStep{};
            return StepOutcome::Answers;
        case Binding::NoMessageFunction:
            break;
    }
    loadState_ = LoadState::CopyFailed;
    return StepOutcome::NoMessageFunction;
}

bool LibraryMessageSender::LoadFromFolder(const std::wstring& folder) { return LoadFromFolder(folder, nullptr); }

bool LibraryMessageSender::LoadFromFolder(const std::wstring& folder, std::vector<std::wstring>* looked) {
    const auto look = [looked](const std::wstring& path) {
        if (looked != nullptr && !path.empty()) {
            looked->push_back(path);
        }
    };
    if (!LoadedFolder().empty() && IsSamePath(LoadedFolder(), folder)) {
        return ProcessFunction() != nullptr;
    }
    Unload();
    look(folder);
    if (!PathExists(folder)) {
        return false;
    }
    // A trusted bin copy stays held until the walk has loaded it.
    UniqueFile heldBinCopy;
    const BinCopyDecision decision = DecideBinCopy(sdkBinFolder_, folder, libraryFile_, &heldBinCopy);
    look(decision.binCopy);  // both versions were read
    look(decision.chosenCopy);
    // Each step that does not answer leaves nothing bound, so the next one
    // starts from an unloaded sender; whether a step answered shows in the
    // process function.
    static_cast<void>(WalkLoadSteps(LoadSteps(decision, folder, libraryFile_),
                                    [&](const LoadStep& step) { return TryCopy(step, looked); }));
    return ProcessFunction() != nullptr;
}

SearchKeyView LibraryMessageSender::CurrentSearchKey(const ProductLibraryPathCache& cache,
                                                    std::wstring_view currentFolder) const {
    return SearchKeyView{libraryFile_, sdkBinFolder_, sdkDataFolder_, cache.Generation(), currentFolder};
}

bool LibraryMessageSender::SearchAndLoad() {
    ProductLibraryPathCache& cache = ProductLibraryPathCache::Instance();
    // Compared where the inputs lie: a command that does not search copies nothing.
    std::array<wchar_t, kCurrentFolderUnits> currentFolder;
    const SearchKeyView keyNow = CurrentSearchKey(cache, CurrentFolder(currentFolder));
    if (emptySearch_.StillHolds(keyNow)) {
        return false;  // nothing the last search looked at has changed: it would find nothing again
    }
    const SearchKey keyBefore = SearchKey::From(keyNow);
    std::vector<PathStamp> stamps = emptySearch_.StampsBefore(keyBefore);
    const SearchSite site = RunningSearchSite();
    const LibrarySearch search = Search(nullptr, site, cache);
    std::vector<std::wstring> looked;
    const std::wstring slpFile = SlpFilePath(cache.SlpFolder());
    if (!slpFile.empty() && cache.LooksForTheFileAgain()) {
        looked.push_back(slpFile);  // looked for by this search, as by the next
    }
    for (const CandidateProbe& probe : search.candidates.probes) {
        looked.insert(looked.end(), probe.pathsTried.begin(), probe.pathsTried.end());
    }
    const bool loaded = LoadFromFolder(search.chosenFolder, &looked);
    if (loaded || !search.candidates.entries.empty() || ProcessFunction() != nullptr ||
        !SiteIsFixed(site.thisModuleFolder, site.hostFolder)) {
        emptySearch_.Forget();
        return loaded;
    }
    emptySearch_.Remember(keyBefore, SearchKey::From(CurrentSearchKey(cache, CurrentFolder(currentFolder))),
                          std::move(looked), std::move(stamps));
    return false;
}

}  // namespace Quellon::ZULDesktopSDK
