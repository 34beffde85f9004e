#include "base/windows_first.h"

#include "slp_diagnosis.h"

namespace Quellon::ZULDesktopSDK::Doctor {

SlpDiagnosis DiagnoseSlp(const std::wstring& slpFolder, const std::wstring& productFolder) {
    SlpDiagnosis slp;
    slp.productFolder = productFolder;
    slp.reading = ReadSlpFile(slpFolder);
    // The location cache matches only a document that has "ProductLibraryPath".
    if (slp.reading.hasProductLibraryPath) {
        slp.match = MatchSlpDocument(slp.reading.document, productFolder);
    }
    return slp;
}

}  // namespace Quellon::ZULDesktopSDK::Doctor
