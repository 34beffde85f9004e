#include "libraries/pe_exports.h"

#include "libraries/internal/pe_image.h"

#include <utility>

namespace Quellon::ZULDesktopSDK {

namespace {

constexpr std::size_t kExportDirectorySize = 40;

PeExportReading Failed(PeExportReading reading, const char* problem) {
    reading.valid = false;
    reading.problem = problem;
    reading.names.clear();
    return reading;
}

}  // namespace

PeExportReading ReadPeExports(const std::uint8_t* data, std::size_t size) {
    PeExportReading reading;
    const PeImage image(data, size);
    reading.machine = image.Machine();
    reading.isDll = image.IsDll();
    if (!image.Valid()) {
        return Failed(reading, image.Problem().c_str());
    }
    // An image without an export table exports nothing.
    const PeDataDirectory exports = image.Directory(kExportDirectory);
    if (exports.rva == 0 && exports.size == 0) {
        reading.valid = true;
        return reading;
    }
    std::size_t exportAt = 0;
    if (!image.FileOffsetOf(exports.rva, exportAt) || !image.Has(exportAt, kExportDirectorySize)) {
        return Failed(reading, "the export table lies outside the file");
    }
    std::uint32_t nameCount = 0;
    std::uint32_t namesRva = 0;
    if (!image.U32(exportAt + 24, nameCount) || !image.U32(exportAt + 32, namesRva)) {
        return Failed(reading, "the export table is cut short");
    }
    if (nameCount == 0) {
        reading.valid = true;
        return reading;
    }
    std::size_t namesAt = 0;
    if (!image.FileOffsetOf(namesRva, namesAt) || !image.Has(namesAt, static_cast<std::size_t>(nameCount) * 4)) {
        return Failed(reading, "the export name table lies outside the file");
    }
    // Each name lies in the file once, terminator included: names that add up
    // to more than the file holds share their bytes, as only a crafted table
    // does, and reading them all would cost without bound.
    std::size_t nameBytes = 0;
    for (std::size_t i = 0; i < nameCount; ++i) {
        std::uint32_t nameRva = 0;
        std::size_t nameAt = 0;
        std::string name;
        if (!image.U32(namesAt + i * 4, nameRva) || !image.FileOffsetOf(nameRva, nameAt) || !image.Text(nameAt, name)) {
            return Failed(reading, "an export name lies outside the file");
        }
        nameBytes += name.size() + 1;
        if (nameBytes > image.Size()) {
            return Failed(reading, "its export names take more bytes than the file holds");
        }
        reading.names.push_back(std::move(name));
    }
    reading.valid = true;
    return reading;
}

}  // namespace Quellon::ZULDesktopSDK
