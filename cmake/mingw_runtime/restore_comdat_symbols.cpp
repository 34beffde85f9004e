// restore_comdat_symbols <object.o>...: gives every COMDAT .pdata$<name> and
// .xdata$<name> section of each x86-64 COFF object that has no section symbol
// one again (rewriting the file in place), and prints how many it restored.
//
// Debian strips MinGW-w64's libstdc++.a, which removes the section symbols of
// the unwind sections GCC writes for each COMDAT function. GNU ld pairs those
// sections with their function by name alone; lld needs the section symbol to
// do so and otherwise drops them, which leaves those functions without unwind
// information: an exception, or a debugger's stack walk, that passes through
// one of them goes astray. A host program of the build (cmake/ZulMingwRuntime.cmake).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kHeaderSize = 20;
constexpr std::size_t kSectionHeaderSize = 40;
constexpr std::size_t kSymbolSize = 18;
constexpr std::uint16_t kMachineAmd64 = 0x8664;
constexpr std::uint32_t kComdatSection = 0x1000;  // IMAGE_SCN_LNK_COMDAT
constexpr std::uint8_t kStaticSymbol = 3;         // IMAGE_SYM_CLASS_STATIC
constexpr std::uint8_t kSelectAny = 2;            // IMAGE_COMDAT_SELECT_ANY, as GCC writes for .xdata$<name>

std::uint32_t Read(const std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t width) {
    std::uint32_t value = 0;
    for (std::size_t i = width; i-- > 0;) {
        value = value << 8 | bytes[at + i];
    }
    return value;
}

void Write(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value, std::size_t width) {
    for (std::size_t i = 0; i < width; ++i) {
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

void Append(std::vector<std::uint8_t>& bytes, std::uint32_t value, std::size_t width) {
    bytes.resize(bytes.size() + width);
    Write(bytes, bytes.size() - width, value, width);
}

// The restored count, or -1 with the reason in error when the file is not an
// object this program understands (it is then left unchanged).
long Restore(std::vector<std::uint8_t>& bytes, std::string& error) {
    if (bytes.size() < kHeaderSize || Read(bytes, 0, 2) != kMachineAmd64) {
        error = "not an x86-64 COFF object";
        return -1;
    }
    const std::size_t sections = Read(bytes, 2, 2);
    const std::size_t symbolTable = Read(bytes, 8, 4);
    const std::size_t symbols = Read(bytes, 12, 4);
    const std::size_t sectionTable = kHeaderSize + Read(bytes, 16, 2);
    const std::size_t stringTable = symbolTable + symbols * kSymbolSize;
    if (sectionTable + sections * kSectionHeaderSize > bytes.size() || stringTable + 4 > bytes.size()) {
        error = "truncated";
        return -1;
    }
    const std::size_t stringsSize = Read(bytes, stringTable, 4);
    // New symbols go at the end of the table, so every relocation keeps its index.
    if (stringsSize < 4 || stringTable + stringsSize != bytes.size()) {
        error = "the string table is not the end of the file";
        return -1;
    }
    std::vector<std::uint8_t> strings(bytes.begin() + static_cast<std::ptrdiff_t>(stringTable), bytes.end());

    std::vector<bool> defined(sections + 1, false);  // by section number: a section symbol with its definition
    for (std::size_t i = 0; i < symbols; ++i) {
        const std::size_t at = symbolTable + i * kSymbolSize;
        const auto section = static_cast<std::int16_t>(Read(bytes, at + 12, 2));
        const std::size_t aux = bytes[at + 17];
        if (aux > 0 && bytes[at + 16] == kStaticSymbol && section > 0 && static_cast<std::size_t>(section) <= sections) {
            defined[static_cast<std::size_t>(section)] = true;
        }
        i += aux;
    }

    std::vector<std::uint8_t> added;
    long restored = 0;
    for (std::size_t number = 1; number <= sections; ++number) {
        const std::size_t header = sectionTable + (number - 1) * kSectionHeaderSize;
        std::string name(reinterpret_cast<const char*>(&bytes[header]), 8);
        name.resize(std::strlen(name.c_str()));
        if (!name.empty() && name[0] == '/') {
            const unsigned long offset = std::strtoul(name.c_str() + 1, nullptr, 10);
            if (offset < 4 || offset >= strings.size()) {
                error = "a section name outside the string table";
                return -1;
            }
            name = reinterpret_cast<const char*>(&strings[offset]);
        }
        const bool unwind = name.rfind(".pdata$", 0) == 0 || name.rfind(".xdata$", 0) == 0;
        if (!unwind || defined[number] || (Read(bytes, header + 36, 4) & kComdatSection) == 0) {
            continue;
        }
        // The symbol: the section's name, value 0, its number, static, one auxiliary record.
        if (name.size() <= 8) {
            const std::size_t at = added.size();
            added.resize(at + 8, 0);
            std::memcpy(&added[at], name.data(), name.size());
        } else {
            Append(added, 0, 4);
            Append(added, static_cast<std::uint32_t>(strings.size()), 4);
            strings.insert(strings.end(), name.begin(), name.end());
            strings.push_back(0);
        }
        Append(added, 0, 4);
        Append(added, static_cast<std::uint32_t>(number), 2);
        Append(added, 0, 2);
        Append(added, kStaticSymbol, 1);
        Append(added, 1, 1);
        // The section definition: length, relocation and line counts, no checksum, selection "any".
        Append(added, Read(bytes, header + 16, 4), 4);
        Append(added, Read(bytes, header + 32, 2), 2);
        Append(added, Read(bytes, header + 34, 2), 2);
        Append(added, 0, 4);
        Append(added, 0, 2);
        Append(added, kSelectAny, 1);
        Append(added, 0, 3);
        ++restored;
    }
    if (restored == 0) {
        return 0;
    }
    Write(strings, 0, static_cast<std::uint32_t>(strings.size()), 4);
    bytes.resize(stringTable);
    bytes.insert(bytes.end(), added.begin(), added.end());
    bytes.insert(bytes.end(), strings.begin(), strings.end());
    Write(bytes, 12, static_cast<std::uint32_t>(symbols + 2 * static_cast<std::size_t>(restored)), 4);
    return restored;
}

}  // namespace

int main(int argc, char** argv) {
    long total = 0;
    for (int i = 1; i < argc; ++i) {
        std::ifstream input(argv[i], std::ios::binary);
        if (!input) {
            std::fprintf(stderr, "%s: cannot be read\n", argv[i]);
            return 1;
        }
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
        input.close();
        std::string error;
        const long restored = Restore(bytes, error);
        if (restored < 0) {
            std::fprintf(stderr, "%s: %s\n", argv[i], error.c_str());
            return 1;
        }
        if (restored > 0) {
            std::ofstream output(argv[i], std::ios::binary | std::ios::trunc);
            output.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            if (!output) {
                std::fprintf(stderr, "%s: cannot be written\n", argv[i]);
                return 1;
            }
        }
        total += restored;
    }
    std::printf("%ld\n", total);
    return 0;
}
