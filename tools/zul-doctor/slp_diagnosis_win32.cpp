#include "base/windows_first.h"

#include "slp_diagnosis.h"

#include "libraries/product_library_path_cache.h"

namespace Quellon::ZULDesktopSDK::Doctor {

SlpDiagnosis DiagnoseSlp(const std::wstring& slpFolder, const std::wstring& productFolder) {
    SlpDiagnosis slp;
    slp.productFolder = productFolder;
    slp.reading = ReadSlpFile(slpFolder);
    // What matches is the location cache's own answer, from a cache of the doctor's.
    ProductLibraryPathCache cache;
    cache.SetSlpFolder(slpFolder);
    slp.match = cache.MatchProductEntry(productFolder);
    return slp;
}

}  // namespace Quellon::ZULDesktopSDK::Doctor
