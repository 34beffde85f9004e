// What a sender's last search that found no copy of its library looked at,
// so that the commands after it can tell cheaply that a new search would find
// nothing either. Without a library every command searches again; the search
// itself looks at a dozen paths and reads version resources, about a third of
// a millisecond under Wine. With this memory a command reads the attributes
// of the few folders the search looked into and compares a handful of texts.
//
// Why that gives the same answer as searching: a search finds a copy only
// when a path it looks at comes into being or changes, or when what it was
// given changes. What it was given is the SearchKey below (the library file,
// the sender's folders, the location cache's generation and the current
// folder; the search site is taken only when it cannot change, see
// SiteIsFixed). Each path it looked at is stamped by the nearest existing
// path at or above it: a file or folder coming into being below a folder
// changes that folder's last-write time on NTFS and ReFS, and a file's own
// content changes its size or time. A stamp counts only where that holds and
// nothing can hide a change: on a local NTFS or ReFS volume, with no link or
// mount point on the way, and with a last-write time old enough (a quarter
// of a second) that a change cannot fall into the same tick of the file
// system's clock. Anything
// else (a network path, another file system, a folder changed a moment ago,
// a relative path, a path that answers anything but "not found" when it is
// not there, such as "access denied") leaves the sender searching on every
// command, as before. That last rule keeps the memory to what every account
// sees alike: a thread that impersonates another user may see a file that
// this one may not read, but a path that is not there is not there for anyone.
//
// Stamps are taken before the search they cover, for the paths the previous
// search with the same key looked at, and count only when this search looked
// at exactly those paths: so no change can fall between a look and its stamp.
//
// Not thread safe: the sender uses it under its own lock.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Quellon::ZULDesktopSDK {

struct SearchKeyView;

// The inputs of a sender's search that are cheap to compare on every command.
struct SearchKey {
    std::wstring libraryFile;
    std::wstring sdkBinFolder;
    std::wstring sdkDataFolder;
    std::uint64_t cacheGeneration = 0;  // ProductLibraryPathCache::Generation
    std::wstring currentFolder;         // relative paths resolve against it

    [[nodiscard]] bool operator==(const SearchKey& other) const;
    [[nodiscard]] bool operator!=(const SearchKey& other) const { return !(*this == other); }
    [[nodiscard]] SearchKeyView View() const;
    [[nodiscard]] static SearchKey From(const SearchKeyView& view);
};

// The same inputs looked at where they lie, not copied: what a command
// compares, without a heap block, before it decides whether to search. Valid
// while the texts it views are.
struct SearchKeyView {
    std::wstring_view libraryFile;
    std::wstring_view sdkBinFolder;
    std::wstring_view sdkDataFolder;
    std::uint64_t cacheGeneration = 0;
    std::wstring_view currentFolder;

    [[nodiscard]] bool operator==(const SearchKeyView& other) const;
};

// What one path looked like.
struct PathStamp {
    std::wstring looked;   // the path the search looked at
    std::wstring stamped;  // the nearest existing path at or above it; "" when none exists
    std::uint32_t attributes = 0;
    std::uint64_t creationTime = 0;
    std::uint64_t lastWriteTime = 0;
    std::uint64_t size = 0;
    bool trusted = false;  // a change below stamped would show in it (see above)
};

// True when the folders of a search site can be taken as fixed for as long
// as this module is loaded: both lie on a drive this process runs an image
// from (IsLocalImageDrive), so their normalised form needs no network-name
// step and cannot change.
[[nodiscard]] bool SiteIsFixed(const std::wstring& thisModuleFolder, const std::wstring& hostFolder);

class EmptySearchMemory {
public:
    // Nothing remembered.
    void Forget();

    // True when a search with key would again find nothing: the memory holds
    // trusted stamps of a search with that key, and every stamped path still
    // reads as it did.
    [[nodiscard]] bool StillHolds(const SearchKeyView& key) const;
    [[nodiscard]] bool StillHolds(const SearchKey& key) const { return StillHolds(key.View()); }

    // To be called just before a search with key: stamps, taken now, of the
    // paths the remembered search looked at when it had the same key; none
    // otherwise.
    [[nodiscard]] std::vector<PathStamp> StampsBefore(const SearchKey& key);

    // After a search that found no copy: keyBefore and keyAfter are the keys
    // taken before and after it, looked the paths it looked at, stamps what
    // StampsBefore gave before it. The stamps count only when the key did
    // not change, they cover exactly these paths and each is trusted.
    void Remember(const SearchKey& keyBefore, const SearchKey& keyAfter, std::vector<std::wstring> looked,
                  std::vector<PathStamp> stamps);

    // Whether the memory holds stamps that StillHolds compares (for tests).
    [[nodiscard]] bool HoldsStamps() const { return holds_; }

private:
    bool remembered_ = false;
    bool holds_ = false;  // stamps_ are trusted stamps of looked_
    SearchKey key_;
    std::vector<std::wstring> looked_;  // sorted, without repeats
    std::vector<PathStamp> stamps_;
    // The stamps StillHolds reads: one per stamped path.
    std::vector<std::size_t> distinct_;
    // Whether a volume root keeps folder times as the stamps need; kept for
    // the roots of drives this process runs an image from, which cannot change.
    std::map<std::wstring, bool> rootVerdicts_;
};

}  // namespace Quellon::ZULDesktopSDK
