#include "base/windows_first.h"

#include "storage/file_metadata.h"

#include "base/unique_handle.h"
#include "storage/file_handle.h"

namespace Quellon::ZULDesktopSDK {

namespace {

constexpr std::uint32_t kNormal = 128;
constexpr std::uint32_t kNothingToChange = ERROR_FILE_NOT_FOUND;  // 2, as the platform's "not found"
constexpr DWORD kReadAndWriteAttributes = GENERIC_READ | FILE_WRITE_ATTRIBUTES;  // 0x80000100

std::uint64_t FromFileTime(const FILETIME& time) {
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

FILETIME ToFileTime(std::uint64_t value) {
    FILETIME time;
    time.dwLowDateTime = static_cast<DWORD>(value & 0xFFFFFFFFu);
    time.dwHighDateTime = static_cast<DWORD>(value >> 32);
    return time;
}

std::uint64_t Pick(int which, std::uint64_t creation, std::uint64_t lastAccess, std::uint64_t lastWrite) {
    switch (which) {
        case 1:
            return lastAccess;
        case 2:
            return lastWrite;
        default:
            return creation;
    }
}

}  // namespace

std::string QueryAttributes(const std::wstring& path, const char* names, std::string* flagOut,
                            std::uint64_t* counter) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (names == nullptr) {
        return AttributesToText(attributes);
    }
    // Unreadable attributes (0xFFFFFFFF) would otherwise claim every attribute.
    const std::uint32_t hit = attributes == INVALID_FILE_ATTRIBUTES ? 0 : (attributes & TextToAttributes(names));
    std::uint32_t previous = 1;
    if (counter != nullptr) {
        previous = static_cast<std::uint32_t>(*counter & 0xFFFFFFFFu);
        *counter = 1;
    }
    const std::string answer = hit != 0 ? "1" : "0";
    if (flagOut != nullptr && previous > 0) {
        *flagOut = answer;
    }
    return answer;
}

std::uint32_t ChangeAttributes(const std::wstring& path, const char* names, bool set) {
    const std::uint32_t mask = TextToAttributes(names);
    if (mask == 0) {
        return kNothingToChange;
    }
    const DWORD current = GetFileAttributesW(path.c_str());
    DWORD changed = 0;
    if (set) {
        changed = mask == kNormal ? mask : (mask | current);
    } else {
        if ((mask & current) == 0) {
            return kNothingToChange;
        }
        changed = current & ~mask;
    }
    return SetFileAttributesW(path.c_str(), changed) ? 0 : GetLastError();
}

std::int64_t TellHandle(HANDLE handle) { return SeekHandle(handle, 0, FILE_CURRENT); }

std::int64_t SeekHandle(HANDLE handle, std::int64_t distance, std::uint32_t method) {
    if (IsNoHandle(handle)) {
        return 0;
    }
    LARGE_INTEGER move;
    move.QuadPart = distance;
    LARGE_INTEGER position{};
    return SetFilePointerEx(handle, move, &position, method) ? position.QuadPart : 0;
}

bool GetFileTimesUnix(const std::wstring& path, std::uint64_t* creation, std::uint64_t* lastAccess,
                      std::uint64_t* lastWrite) {
    const UniqueFile file = OpenFileHandle(path, "rb");
    if (!file) {
        return false;
    }
    FILETIME created{};
    FILETIME accessed{};
    FILETIME written{};
    const bool read = GetFileTime(file.get(), &created, &accessed, &written) != FALSE;
    if (creation != nullptr) {
        *creation = FileTimeToUnixSeconds(FromFileTime(created));
    }
    if (lastAccess != nullptr) {
        *lastAccess = FileTimeToUnixSeconds(FromFileTime(accessed));
    }
    if (lastWrite != nullptr) {
        *lastWrite = FileTimeToUnixSeconds(FromFileTime(written));
    }
    return read;
}

std::uint64_t GetFileTimeUnix(const std::wstring& path, int which) {
    std::uint64_t creation = 0;
    std::uint64_t lastAccess = 0;
    std::uint64_t lastWrite = 0;
    if (!GetFileTimesUnix(path, &creation, &lastAccess, &lastWrite)) {
        return 0;
    }
    return Pick(which, creation, lastAccess, lastWrite);
}

bool GetFileTimesRaw(const std::wstring& path, std::uint64_t* creation, std::uint64_t* lastAccess,
                     std::uint64_t* lastWrite) {
    const UniqueFile file = OpenFileHandle(path, "rb");
    FILETIME created{};
    FILETIME accessed{};
    FILETIME written{};
    if (!file || !GetFileTime(file.get(), &created, &accessed, &written)) {
        return false;
    }
    if (creation != nullptr) {
        *creation = FromFileTime(created);
    }
    if (lastAccess != nullptr) {
        *lastAccess = FromFileTime(accessed);
    }
    if (lastWrite != nullptr) {
        *lastWrite = FromFileTime(written);
    }
    return true;
}

std::uint64_t GetFileTimeRaw(const std::wstring& path, int which) {
    if (which < 0 || which > 2) {
        return 0;
    }
    std::uint64_t creation = 0;
    std::uint64_t lastAccess = 0;
    std::uint64_t lastWrite = 0;
    if (!GetFileTimesRaw(path, &creation, &lastAccess, &lastWrite)) {
        return 0;
    }
    return Pick(which, creation, lastAccess, lastWrite);
}

bool SetFileTimeUnix(const std::wstring& path, std::uint64_t seconds, int which) {
    switch (which) {
        case 0:
            return SetFileTimesUnix(path, seconds, 0, 0);
        case 1:
            return SetFileTimesUnix(path, 0, seconds, 0);
        case 2:
            return SetFileTimesUnix(path, 0, 0, seconds);
        default:
            return false;
    }
}

bool SetFileTimesUnix(const std::wstring& path, std::uint64_t creation, std::uint64_t lastAccess,
                      std::uint64_t lastWrite) {
    const UniqueFile file(CreateFileW(path.c_str(), kReadAndWriteAttributes, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      0, nullptr));
    if (!file) {
        return false;
    }
    const FILETIME created = ToFileTime(UnixSecondsToFileTime(creation));
    const FILETIME accessed = ToFileTime(UnixSecondsToFileTime(lastAccess));
    const FILETIME written = ToFileTime(UnixSecondsToFileTime(lastWrite));
    return SetFileTime(file.get(), creation != 0 ? &created : nullptr, lastAccess != 0 ? &accessed : nullptr,
                       lastWrite != 0 ? &written : nullptr) != FALSE;
}

}  // namespace Quellon::ZULDesktopSDK
