#include "libraries/pe_imports.h"

#include "libraries/internal/pe_image.h"

#include <utility>

namespace Quellon::ZULDesktopSDK {

namespace {

constexpr std::size_t kImportEntrySize = 20;  // IMAGE_IMPORT_DESCRIPTOR
constexpr std::size_t kNameAt = 12;
constexpr std::size_t kAddressTableAt = 16;   // FirstThunk

PeImportReading Failed(PeImportReading reading, const char* problem) {
    reading.valid = false;
    reading.problem = problem;
    reading.libraries.clear();
    return reading;
}

}  // namespace

PeImportReading ReadPeImports(const std::uint8_t* data, std::size_t size) {
    PeImportReading reading;
    const PeImage image(data, size);
    if (!image.Valid()) {
        return Failed(reading, image.Problem().c_str());
    }
    const PeDataDirectory imports = image.Directory(kImportDirectory);
    if (imports.rva == 0) {
        reading.valid = true;  // the loader reads no table without an address
        return reading;
    }
    std::size_t nameBytes = 0;
    for (std::size_t i = 0;; ++i) {
        // Every entry, the closing one too, takes bytes of its own in the file.
        if ((i + 1) * kImportEntrySize > image.Size()) {
            return Failed(reading, "its import table takes more entries than the file holds");
        }
        const std::uint64_t entryRva = std::uint64_t{imports.rva} + i * kImportEntrySize;
        std::size_t at = 0;
        std::size_t last = 0;
        // An entry must lie whole in one stretch of the file, not run on into
        // whatever follows its section there.
        if (entryRva + kImportEntrySize > 0x100000000ull ||
            !image.FileOffsetOf(static_cast<std::uint32_t>(entryRva), at) ||
            !image.FileOffsetOf(static_cast<std::uint32_t>(entryRva + kImportEntrySize - 1), last) ||
            last != at + kImportEntrySize - 1 || !image.Has(at, kImportEntrySize)) {
            return Failed(reading, "the import table lies outside the file");
        }
        std::uint32_t nameRva = 0;
        std::uint32_t addressTable = 0;
        if (!image.U32(at + kNameAt, nameRva) || !image.U32(at + kAddressTableAt, addressTable)) {
            return Failed(reading, "the import table lies outside the file");
        }
        if (nameRva == 0 || addressTable == 0) {
            reading.valid = true;
            return reading;
        }
        std::size_t nameAt = 0;
        std::string name;
        if (!image.FileOffsetOf(nameRva, nameAt) || !image.Text(nameAt, name)) {
            return Failed(reading, "an imported library's name lies outside the file");
        }
        // As with export names: names that share their bytes cost without bound.
        nameBytes += name.size() + 1;
        if (nameBytes > image.Size()) {
            return Failed(reading, "its imported libraries' names take more bytes than the file holds");
        }
        reading.libraries.push_back(std::move(name));
    }
}

}  // namespace Quellon::ZULDesktopSDK
