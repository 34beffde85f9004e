// The library search of LibraryMessageSender: which folder to load from. The
// load itself is library_load_win32.cpp's.
#include "base/windows_first.h"

#include "libraries/library_message_sender.h"

#include "json/text_conversion.h"
#include "libraries/product_library_path_cache.h"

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

}  // namespace Quellon::ZULDesktopSDK
