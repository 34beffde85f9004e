// The process-wide memory of "slp.json": which folder holds it, the parsed
// document, and the product library path matched for this process's product
// (the host executable's folder).
//
// Lock order: a sender's lock, and the core registry lock, are taken before
// this cache's lock, never after it. Nothing here calls into an SDK library.
#pragma once

#include "base/recursive_lock.h"
#include "json/json_value.h"
#include "libraries/slp_file.h"
#include "storage/data_file_trust.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

namespace Quellon::ZULDesktopSDK {

// The product library path with the key of the entry it came from.
struct ProductLibraryLocation {
    std::wstring path;              // the "ZUL" text in UTF-16; empty without a match
    std::wstring productFolderKey;  // the matched member's name; empty without a match
};

// Thread safety: every operation takes the cache's RecursiveLock (waiting
// without limit) and returns copies taken under it. When the lock cannot be
// taken, an operation changes nothing and answers empty or false: the fields
// are never touched unguarded.
class ProductLibraryPathCache {
public:
    // The one process-wide cache: constructed, with its lock, by the first
    // call, and destroyed after every static whose construction finished
    // after that call. The registry of the shared senders calls this before it
    // creates its own locks, so that the cache outlives them and the senders.
    static ProductLibraryPathCache& Instance();

    // An empty cache with no slp folder, which uses "slp.json" as this
    // process's policy lets it (PluginDataFilePolicy, taken on the first read).
    // Public so that tests and tools can have their own.
    ProductLibraryPathCache();
    // The same under another policy, for tests.
    explicit ProductLibraryPathCache(DataFilePolicy policy);
    ProductLibraryPathCache(const ProductLibraryPathCache&) = delete;
    ProductLibraryPathCache& operator=(const ProductLibraryPathCache&) = delete;

    // The product library path for the host executable's folder; while no
    // document is held, "slp.json" is looked for (and matched) again first.
    [[nodiscard]] std::wstring GetProductLibraryPath();
    // The same with the matched entry's key, both taken under one lock.
    [[nodiscard]] ProductLibraryLocation GetProductLibraryLocation();
    // As GetProductLibraryLocation for another product folder (normalised).
    [[nodiscard]] ProductLibraryLocation GetProductLibraryLocation(const std::wstring& productFolder);

    // Reads "slp.json" of the slp folder into the document when the file
    // exists and the policy lets it be used (a missing or refused file leaves
    // the document as it was). True when the document is non-null and has
    // "ProductLibraryPath".
    [[nodiscard]] bool ReadSlp();

    // ReadSlp, then MatchSlpDocument (refusing network paths when the document
    // came from a machine-wide file that a privileged process checked); a
    // match replaces the product library path and its key, anything else
    // leaves both. Returns what matched.
    SlpMatch MatchProductEntry(const std::wstring& productFolder);

    // A folder that is not the same path as the current one (letter case does
    // not count) becomes the slp folder and drops the document, so that the
    // next query reads that folder's file. The matched path stays.
    void SetSlpFolder(const std::wstring& folder);
    [[nodiscard]] std::wstring SlpFolder();

    // A count that changes whenever something a search takes from this cache
    // may have changed: the slp folder, the document (read, dropped or
    // rewritten; not a look that again found no usable file), the product
    // library path or its key. Read without the lock, so that a sender can
    // tell cheaply that nothing changed since its last search.
    [[nodiscard]] std::uint64_t Generation() const { return generation_.load(std::memory_order_acquire); }
    // Whether the cache holds no document, so that its next query looks for
    // "slp.json" again.
    [[nodiscard]] bool LooksForTheFileAgain();

    // Stores {"ZUL": path} under productFolder in the document (keeping the
    // other entries and members) and writes the whole document to the slp
    // folder's "slp.json" through a ".saving" file that then replaces it in one
    // step, creating the folder. False for an empty slp folder or when the file
    // cannot be written.
    [[nodiscard]] bool WriteProductLibraryPath(const std::wstring& productFolder, const std::wstring& path);

    // Makes path this product's library path and writes it for the host
    // executable's folder; false when it could not be written.
    [[nodiscard]] bool StoreProductLibraryPath(const std::wstring& path);

private:
    void Changed() { generation_.fetch_add(1, std::memory_order_acq_rel); }
    // The policy given, or this process's; under lock_.
    const DataFilePolicy& Policy();

    std::atomic<std::uint64_t> generation_{0};
    // Guarded by lock_.
    JsonValue document_;
    std::wstring productLibraryPath_;
    std::wstring productFolderKey_;
    std::wstring slpFolder_;
    bool documentChecked_ = false;  // the document came from a machine-wide file, judged as a privileged process must
    std::optional<DataFilePolicy> policy_;
    RecursiveLock lock_;
};

}  // namespace Quellon::ZULDesktopSDK
