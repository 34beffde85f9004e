#include "base/windows_first.h"

#include "libraries/product_library_path_cache.h"

#include "json/json_text.h"
#include "json/text_conversion.h"
#include "storage/data_folders.h"
#include "storage/file_io.h"
#include "storage/path_helpers.h"

#include <utility>

namespace Quellon::ZULDesktopSDK {

namespace {

std::wstring HostProductFolder() { return ParentFolder(ModuleFilePath(nullptr, false)); }

}  // namespace

ProductLibraryPathCache& ProductLibraryPathCache::Instance() {
    static ProductLibraryPathCache cache;
    return cache;
}

ProductLibraryPathCache::ProductLibraryPathCache() = default;

ProductLibraryPathCache::ProductLibraryPathCache(DataFilePolicy policy) : policy_(std::move(policy)) {}

const DataFilePolicy& ProductLibraryPathCache::Policy() {
    // Not at construction: the process-wide cache is made at module load,
    // when no known folder may be asked for.
    return policy_ ? *policy_ : PluginDataFilePolicy();
}

std::wstring ProductLibraryPathCache::GetProductLibraryPath() { return GetProductLibraryLocation().path; }

ProductLibraryLocation ProductLibraryPathCache::GetProductLibraryLocation() {
    return GetProductLibraryLocation(HostProductFolder());
}

ProductLibraryLocation ProductLibraryPathCache::GetProductLibraryLocation(const std::wstring& productFolder) {
    RecursiveLock::Guard guard(&lock_);
    if (!guard.Acquired()) {
        return ProductLibraryLocation();
    }
    if (document_.IsNull()) {
        static_cast<void>(MatchProductEntry(productFolder));  // what matched is in the fields read below
    }
    return ProductLibraryLocation{productLibraryPath_, productFolderKey_};
}

bool ProductLibraryPathCache::ReadSlp() {
    RecursiveLock::Guard guard(&lock_);
    if (!guard.Acquired()) {
        return false;
    }
    SlpReading reading = ReadSlpFile(slpFolder_, Policy());
    if (reading.exists && reading.use.usable) {
        if (!document_.IsNull() || !reading.document.IsNull()) {
            Changed();
        }
        MoveAssign(document_, reading.document);
        documentChecked_ = reading.use.checked;
    }
    return !document_.IsNull() && HasMember(document_, kProductLibraryPathMember);
}

SlpMatch ProductLibraryPathCache::MatchProductEntry(const std::wstring& productFolder) {
    RecursiveLock::Guard guard(&lock_);
    if (!guard.Acquired() || !ReadSlp()) {
        return SlpMatch();
    }
    SlpMatch match = MatchSlpDocument(document_, productFolder, documentChecked_);
    if (match.kind != SlpMatchKind::None) {
        productLibraryPath_ = match.productLibraryPath;
        productFolderKey_ = match.productFolderKey;
        Changed();
    }
    return match;
}

void ProductLibraryPathCache::SetSlpFolder(const std::wstring& folder) {
    RecursiveLock::Guard guard(&lock_);
    if (guard.Acquired() && !IsSamePath(slpFolder_, folder)) {
        slpFolder_ = folder;
        document_ = JsonValue();
        documentChecked_ = false;
        Changed();
    }
}

std::wstring ProductLibraryPathCache::SlpFolder() {
    RecursiveLock::Guard guard(&lock_);
    return guard.Acquired() ? slpFolder_ : std::wstring();
}

bool ProductLibraryPathCache::LooksForTheFileAgain() {
    RecursiveLock::Guard guard(&lock_);
    return guard.Acquired() && document_.IsNull();
}

bool ProductLibraryPathCache::WriteProductLibraryPath(const std::wstring& productFolder, const std::wstring& path) {
    RecursiveLock::Guard guard(&lock_);
    if (!guard.Acquired() || slpFolder_.empty()) {
        return false;
    }
    Changed();  // the document is rewritten below
    JsonValue entry;
    Member(entry, kProductLibraryMember) = JsonValue::FromText(WideToUtf8(path).c_str());
    const std::string productName = WideToUtf8(productFolder);
    if (ReadSlp()) {
        Member(Member(document_, kProductLibraryPathMember), productName.c_str()) = std::move(entry);
    } else {
        JsonValue entries;
        Member(entries, productName.c_str()) = std::move(entry);
        Member(document_, kProductLibraryPathMember) = std::move(entries);
    }
    const std::string text = ToJsonText(document_);
    // Through a ".saving" file: hosts starting meanwhile read the file, and
    // would take a text cut short for one without entries.
    return WriteFileBytes(PathJoin(slpFolder_, kSlpFileName), text.data(), static_cast<std::int64_t>(text.size()), 0,
                          L"", nullptr);
}

bool ProductLibraryPathCache::StoreProductLibraryPath(const std::wstring& path) {
    RecursiveLock::Guard guard(&lock_);
    if (!guard.Acquired()) {
        return false;
    }
    const std::wstring productFolder = HostProductFolder();
    productLibraryPath_ = path;
    Changed();
    return WriteProductLibraryPath(productFolder, path);
}

}  // namespace Quellon::ZULDesktopSDK
