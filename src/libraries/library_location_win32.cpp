// The library search of LibraryMessageSender: which folder to load from, and
// loading from it.
#include "base/windows_first.h"

#include "libraries/library_message_sender.h"

#include "json/text_conversion.h"
#include "libraries/bin_copy_decision.h"
#include "libraries/library_modules.h"
#include "libraries/product_library_path_cache.h"
#include "libraries/slp_file.h"
#include "storage/path_helpers.h"
#include "storage/path_queries.h"

#include <vector>

namespace Quellon::ZULDesktopSDK {

CandidateSearchInputs LibraryMessageSender::CandidateInputs(const char* explicitFolder, const SearchSite& site,
                                                            ProductLibraryPathCache& cache) const {
    if (!sdkDataFolder_.empty()) {
        cache.SetSlpFolder(sdkDataFolder_);
    }
    ProductLibraryLocation location = cache.GetProductLibraryLocation(site.hostFolder);
    CandidateSearchInputs inputs;
    inputs.libraryFile = libraryFile_;
    inputs.productLibraryPath = std::move(location.path);
    inputs.productFolderKey = std::move(location.productFolderKey);
    inputs.explicitFolder = Utf8CStrToWide(explicitFolder);
    inputs.sdkBinFolder = sdkBinFolder_;
    inputs.thisModuleFolder = site.thisModuleFolder;
    inputs.hostFolder = site.hostFolder;
    return inputs;
}

CandidateSearchInputs LibraryMessageSender::CandidateInputs(const char* explicitFolder) const {
    return CandidateInputs(explicitFolder, RunningSearchSite(), ProductLibraryPathCache::Instance());
}

LibrarySearch LibraryMessageSender::Search(const char* explicitFolder, const SearchSite& site,
                                           ProductLibraryPathCache& cache) const {
    return RunSearch(CandidateInputs(explicitFolder, site, cache));
}

std::wstring LibraryMessageSender::FindLibraryFolder(bool appendName, const char* explicitFolder) {
    LibrarySearch search = Search(explicitFolder, RunningSearchSite(), ProductLibraryPathCache::Instance());
    return appendName ? std::move(search.chosenFile) : std::move(search.chosenFolder);
}

bool LibraryMessageSender::LoadFromFolder(const std::wstring& folder) { return LoadFromFolder(folder, nullptr); }

bool LibraryMessageSender::LoadFromFolder(const std::wstring& folder, std::vector<std::wstring>* looked) {
    const auto look = [looked](const std::wstring& path) {
        if (looked != nullptr && !path.empty()) {
            looked->push_back(path);
        }
    };
    if (!loadedFolder_.empty() && SamePath(loadedFolder_, folder) == 0) {
        return ProcessFunction() != nullptr;
    }
    if (ProcessFunction() != nullptr) {
        Unload();
    }
    look(folder);
    if (!PathExists(folder)) {
        return false;
    }
    const BinCopyDecision decision = DecideBinCopy(sdkBinFolder_, folder, libraryFile_);
    look(decision.binCopy);  // both versions were read
    look(decision.chosenCopy);
    static_cast<void>(WalkLoadSteps(LoadSteps(decision, folder, libraryFile_), [&](const LoadStep& step) {
        if (ProcessFunction() != nullptr) {
            Unload();
        }
        loadedFolder_ = step.file;
        look(step.file);
        if (!PathExists(step.file)) {
            return StepOutcome::NoFile;
        }
        UniqueModule module = LoadModuleFile(step.file);
        loaded_ = true;  // an attempt has run, also when LoadLibraryW failed
        const bool moduleLoaded = static_cast<bool>(module);
        const bool resolved = moduleLoaded && BindLibrary(std::move(module));
        // Remembered also when loading failed, so that the same folder is not
        // tried again while the search keeps choosing it.
        loadedFolder_ = step.folder;
        if (resolved) {
            if (ProcessFunction() == nullptr) {
                loadedFolder_.clear();  // released again: the library refused with 12
            }
            return StepOutcome::Answers;
        }
        return moduleLoaded ? StepOutcome::NoMessageFunction : StepOutcome::NotLoaded;
    }));  // whether a step answered shows in the process function
    return ProcessFunction() != nullptr;
}

SearchKey LibraryMessageSender::CurrentSearchKey(const ProductLibraryPathCache& cache) const {
    return SearchKey{libraryFile_, sdkBinFolder_, sdkDataFolder_, cache.Generation(), CurrentFolder()};
}

bool LibraryMessageSender::SearchAndLoad() {
    ProductLibraryPathCache& cache = ProductLibraryPathCache::Instance();
    const SearchKey keyBefore = CurrentSearchKey(cache);
    if (emptySearch_.StillHolds(keyBefore)) {
        return false;  // nothing the last search looked at has changed: it would find nothing again
    }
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
    emptySearch_.Remember(keyBefore, CurrentSearchKey(cache), std::move(looked), std::move(stamps));
    return false;
}

}  // namespace Quellon::ZULDesktopSDK
