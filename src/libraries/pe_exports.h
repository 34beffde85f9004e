// The export table of a PE image (a DLL or an EXE) read from the file's bytes,
// without loading it: what a tool needs to say whether a copy of an SDK
// library has the entry points a sender looks up. Portable: it reads bytes
// only, and every offset and count in them is checked against the data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Quellon::ZULDesktopSDK {

// IMAGE_FILE_HEADER.Machine of a 64-bit x86 image, the only kind a 64-bit
// process loads.
inline constexpr std::uint16_t kMachineAmd64 = 0x8664;

struct PeExportReading {
    bool valid = false;        // the headers were read; names holds the whole table
    std::string problem;       // why not, when not valid: a short English text
    std::uint16_t machine = 0;
    bool isDll = false;        // IMAGE_FILE_DLL is set
    std::vector<std::string> names;  // the export names in the table's order; none without an export table
};

// Reads the export names of the image in bytes[0, size). Never reads outside
// them; a file that is not a PE image, is cut short or names places outside
// itself gives valid false with the problem, and so does one that claims more
// than its size can hold (sections that overlap, names that together take
// more bytes than the file), so that the cost stays within a small multiple
// of its size.
[[nodiscard]] PeExportReading ReadPeExports(const std::uint8_t* bytes, std::size_t size);

#ifdef _WIN32
// ReadPeExports of the whole file at path; a file that cannot be read gives
// valid false.
[[nodiscard]] PeExportReading ReadPeExportsOfFile(const std::wstring& path);
#endif

}  // namespace Quellon::ZULDesktopSDK
