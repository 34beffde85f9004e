#include "base/windows_first.h"

#include "libraries/module_resource.h"

#include "base/unique_handle.h"
#include "json/text_conversion.h"
#include "storage/data_folders.h"
#include "storage/path_helpers.h"
#include "storage/path_relations.h"

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>

namespace Quellon::ZULDesktopSDK {

namespace {

// A resource type or name: an integer id when the text reads as an unsigned
// number (as a wide string stream extracts one), otherwise the text itself.
class ResourceKey {
public:
    explicit ResourceKey(std::wstring text) : text_(std::move(text)) {
        std::wistringstream stream(text_);
        unsigned number = 0;
        if (stream >> number) {
            id_ = static_cast<WORD>(number & 0xFFFF);
            isId_ = true;
        }
    }
    LPCWSTR get() const { return isId_ ? MAKEINTRESOURCEW(id_) : text_.c_str(); }

private:
    std::wstring text_;
    bool isId_ = false;
    WORD id_ = 0;
};

// Whether pages of this protection can be read.
bool IsReadable(DWORD protect) {
    constexpr DWORD kReadable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                                PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
    return (protect & kReadable) != 0 && (protect & (PAGE_GUARD | PAGE_NOACCESS)) == 0;
}

// How many of wanted bytes from data on the mapping that holds data has
// readable, up to wanted: the committed, readable regions of its allocation
// that follow each other from data.
std::size_t MappedBytesFrom(const void* data, std::size_t wanted) {
    MEMORY_BASIC_INFORMATION region{};
    if (VirtualQuery(data, &region, sizeof(region)) == 0) {
        return 0;
    }
    const void* allocation = region.AllocationBase;
    const auto* start = static_cast<const BYTE*>(data);
    const BYTE* cursor = start;
    while (static_cast<std::size_t>(cursor - start) < wanted && VirtualQuery(cursor, &region, sizeof(region)) != 0 &&
           region.AllocationBase == allocation && region.State == MEM_COMMIT && IsReadable(region.Protect)) {
        cursor = static_cast<const BYTE*>(region.BaseAddress) + region.RegionSize;
    }
    return std::min(static_cast<std::size_t>(cursor - start), wanted);
}

}  // namespace

std::size_t ReadModuleResource(const char* module, const char* resource, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    const std::wstring moduleName = Utf8CStrToWide(module);
    if (moduleName.empty()) {
        return 0;
    }
    HMODULE handle = nullptr;
    UniqueModule dataMapping;  // only a module mapped here is released here
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT, moduleName.c_str(), &handle)) {
        const std::wstring file =
            IsRelativePath(moduleName) ? PathJoin(ParentFolder(GetFolder(FolderKind::ThisModule, false)), moduleName)
                                       : moduleName;
        dataMapping.reset(LoadLibraryExW(file.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
        handle = dataMapping.get();
    }
    if (handle == nullptr) {
        return 0;
    }
    const std::string text = resource != nullptr ? resource : "";
    const std::size_t comma = text.find(',');
    const std::size_t nameEnd = comma == std::string::npos ? comma : text.find(',', comma + 1);
    const ResourceKey type(Utf8ToWide(text.substr(0, comma)));
    const ResourceKey name(
        Utf8ToWide(comma == std::string::npos ? std::string() : text.substr(comma + 1, nameEnd - comma - 1)));
    HRSRC found = FindResourceW(handle, name.get(), type.get());
    if (found == nullptr) {
        return 0;
    }
    HGLOBAL loaded = LoadResource(handle, found);
    const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
    // SizeofResource is the image's own word, which a crafted file can make
    // larger than what is mapped.
    const std::size_t size = data != nullptr ? MappedBytesFrom(data, SizeofResource(handle, found)) : 0;
    if (size == 0) {
        return 0;
    }
    bytes.resize(size);
    std::memcpy(bytes.data(), data, size);
    return bytes.size();
}

}  // namespace Quellon::ZULDesktopSDK
