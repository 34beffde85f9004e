// The libraries a PE image imports, read from its import table in the file's
// bytes, without loading it: what a tool needs to say which DLL the loader
// would have to find before the image can load. Portable: it reads bytes only,
// and every offset and count in them is checked against the data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Quellon::ZULDesktopSDK {

struct PeImportReading {
    bool valid = false;     // the headers were read; libraries holds the whole table
    std::string problem;    // why not, when not valid: a short English text
    // The DLL names of the import table in its order, as written there; none
    // without one. Delay-loaded libraries are not among them: the loader
    // looks for those only when they are first called.
    std::vector<std::string> libraries;
};

// Reads the import table of the image in bytes[0, size). The table ends, as
// the loader reads it, at its first entry without a name or without an
// address table. Never reads outside the bytes; an image that is not a PE
// image, is cut short, names places outside itself, or claims more entries or
// name bytes than its size can hold gives valid false with the problem.
[[nodiscard]] PeImportReading ReadPeImports(const std::uint8_t* bytes, std::size_t size);

}  // namespace Quellon::ZULDesktopSDK
