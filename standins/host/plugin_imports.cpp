#include "base/windows_first.h"

#include "plugin_imports.h"

#include "file_bytes.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace MOR::Host {

namespace {

constexpr std::uint64_t kLargestImage = 256ull << 20;

// A structure at offset, when the file holds all of it.
template <typename T>
[[nodiscard]] bool At(const std::string& bytes, size_t offset, T& out) {
    if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) return false;
    std::memcpy(&out, bytes.data() + offset, sizeof(T));
    return true;
}

// The file offset of a relative virtual address, through the section that holds it.
[[nodiscard]] bool FileOffset(const std::string& bytes, size_t sections, WORD count, DWORD rva, size_t& out) {
    for (WORD i = 0; i < count; ++i) {
        IMAGE_SECTION_HEADER section{};
        if (!At(bytes, sections + i * sizeof(IMAGE_SECTION_HEADER), section)) return false;
        const DWORD size = std::max(section.Misc.VirtualSize, section.SizeOfRawData);
        if (rva >= section.VirtualAddress && rva - section.VirtualAddress < size) {
            out = static_cast<size_t>(section.PointerToRawData) + (rva - section.VirtualAddress);
            return out < bytes.size();
        }
    }
    return false;
}

}  // namespace

bool ReadImportedLibraries(const std::wstring& path, std::vector<std::string>& names) {
    names.clear();
    std::string bytes;
    IMAGE_DOS_HEADER dos{};
    if (!ReadFileBytes(path, kLargestImage, bytes) || !At(bytes, 0, dos) || dos.e_magic != IMAGE_DOS_SIGNATURE ||
        dos.e_lfanew < 0) {
        return false;
    }
    IMAGE_NT_HEADERS64 nt{};
    const auto ntOffset = static_cast<size_t>(dos.e_lfanew);
    if (!At(bytes, ntOffset, nt) || nt.Signature != IMAGE_NT_SIGNATURE ||
        nt.OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR64_MAGIC ||
        nt.OptionalHeader.NumberOfRvaAndSizes <= IMAGE_DIRECTORY_ENTRY_IMPORT) {
        return false;
    }
    const size_t sections = ntOffset + offsetof(IMAGE_NT_HEADERS64, OptionalHeader) + nt.FileHeader.SizeOfOptionalHeader;
    const WORD count = nt.FileHeader.NumberOfSections;
    const IMAGE_DATA_DIRECTORY imports = nt.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (imports.VirtualAddress == 0) return true;
    size_t descriptor = 0;
    if (!FileOffset(bytes, sections, count, imports.VirtualAddress, descriptor)) return false;
    for (;; descriptor += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
        IMAGE_IMPORT_DESCRIPTOR entry{};
        if (!At(bytes, descriptor, entry)) return false;
        if (entry.Name == 0) return true;  // the table ends with an empty entry
        size_t name = 0;
        if (!FileOffset(bytes, sections, count, entry.Name, name)) return false;
        const size_t end = bytes.find('\0', name);
        if (end == std::string::npos) return false;
        names.push_back(bytes.substr(name, end - name));
    }
}

}  // namespace MOR::Host
