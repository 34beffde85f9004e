// The library search of LibraryMessageSender: which folder to load from, and
// loading from it.
#include "base/windows_first.h"

#include "libraries/library_message_sender.h"

#include "json/text_conversion.h"
#include "libraries/bin_copy_decision.h"
#include "libraries/library_modules.h"
#include "libraries/product_library_path_cache.h"
#include "storage/data_folders.h"
#include "storage/path_helpers.h"
#include "storage/path_queries.h"

#include <vector>

namespace Quellon::ZULDesktopSDK {

CandidateSearchInputs LibraryMessageSender::CandidateInputs(const char* explicitFolder) {
    ProductLibraryPathCache& cache = ProductLibraryPathCache::Instance();
    if (!sdkDataFolder_.empty()) {
        cache.SetSlpFolder(sdkDataFolder_);
    }
    ProductLibraryLocation location = cache.GetProductLibraryLocation();
    CandidateSearchInputs inputs;
    inputs.libraryFile = libraryFile_;
    inputs.productLibraryPath = std::move(location.path);
    inputs.productFolderKey = std::move(location.productFolderKey);
    inputs.explicitFolder = Utf8CStrToWide(explicitFolder);
    inputs.sdkBinFolder = sdkBinFolder_;
    inputs.thisModuleFolder = ParentFolder(GetFolder(FolderKind::ThisModule, false));
    inputs.hostFolder = ParentFolder(GetFolder(FolderKind::HostExecutable, false));
    return inputs;
}

std::wstring LibraryMessageSender::FindLibraryFolder(bool appendName, const char* explicitFolder) {
    std::wstring folder = PickBestFolder(BuildCandidateSet(CandidateInputs(explicitFolder)));
    if (appendName) {
        folder = PathJoin(folder, FirstComponent(libraryFile_));
    }
    return folder;
}

bool LibraryMessageSender::LoadFromFolder(const std::wstring& folder) {
    if (!loadedFolder_.empty() && SamePath(loadedFolder_, folder) == 0) {
        return ProcessFunction() != nullptr;
    }
    if (ProcessFunction() != nullptr) {
        Unload();
    }
    if (!PathExists(folder)) {
        return false;
    }
    const std::vector<std::wstring> walk = LoadWalk(DecideBinCopy(sdkBinFolder_, folder, libraryFile_), folder);
    for (const std::wstring& candidate : walk) {
        if (ProcessFunction() != nullptr) {
            Unload();
        }
        loadedFolder_ = PathJoin(candidate, libraryFile_);
        if (!PathExists(loadedFolder_)) {
            continue;
        }
        UniqueModule module = LoadModuleFile(loadedFolder_);
        loaded_ = true;  // an attempt has run, also when LoadLibraryW failed
        const bool resolved = module && BindLibrary(std::move(module));
        // Remembered also when loading failed, so that the same folder is not
        // tried again while the search keeps choosing it.
        loadedFolder_ = candidate;
        if (resolved) {
            if (ProcessFunction() == nullptr) {
                loadedFolder_.clear();  // released again: the library refused with 12
            }
            break;
        }
    }
    return ProcessFunction() != nullptr;
}

}  // namespace Quellon::ZULDesktopSDK
