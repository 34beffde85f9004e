#include "base/windows_first.h"

#include "libraries/pe_exports.h"

#include "storage/file_io.h"
#include "storage/path_queries.h"

namespace Quellon::ZULDesktopSDK {

PeExportReading ReadPeExportsOfFile(const std::wstring& path) {
    if (!PathExists(path) || IsFolder(path)) {
        PeExportReading reading;
        reading.problem = "no such file";
        return reading;
    }
    const std::vector<std::uint8_t> bytes = ReadFileBytes(path, 0, -1, nullptr);
    if (bytes.empty()) {
        PeExportReading reading;
        reading.problem = "the file cannot be read or is empty";
        return reading;
    }
    return ReadPeExports(bytes.data(), bytes.size());
}

}  // namespace Quellon::ZULDesktopSDK
