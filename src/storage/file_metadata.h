// A file's three times, its attributes by name, and the position of an open
// file handle. Failures are answers (false, 0 or an error code). The time and
// attribute-name conversions are portable; what asks Windows is Win32 only.
#pragma once

#include "base/windows_first.h"

#include <cstdint>
#include <string>

namespace Quellon::ZULDesktopSDK {

// Unix seconds (since 1970-01-01 UTC) from a file time (100 ns units since
// 1601-01-01 UTC), integer division, and back. Times before 1970 have no
// Unix seconds: they wrap around (the arithmetic is unsigned).
std::uint64_t FileTimeToUnixSeconds(std::uint64_t fileTime);
std::uint64_t UnixSecondsToFileTime(std::uint64_t seconds);

// The attribute names "readonly" 1, "archive" 32, "hidden" 2, "normal" 128,
// "system" 4: the set bits' names in that order joined with ","; "" for 0 and
// for 0xFFFFFFFF.
std::string AttributesToText(std::uint32_t bits);

// The OR of the bits of every name that occurs anywhere in text (case-
// sensitive); 0 for null.
std::uint32_t TextToAttributes(const char* text);

#ifdef _WIN32

// names null: AttributesToText of the path's attributes. Otherwise "1" when
// the path has any of the named attributes, else "0" (also for a path whose
// attributes cannot be read). flagOut (may be null) gets the same answer, but
// only when counter is null or its previous low 32 bits were above 0; a given
// counter is then set to 1.
std::string QueryAttributes(const std::wstring& path, const char* names, std::string* flagOut,
                            std::uint64_t* counter);

// Sets (or with set false clears) the named attributes; setting exactly
// "normal" replaces all others. 0 on success, 2 when names holds no known
// name or nothing is to be cleared, else the platform's error code.
[[nodiscard]] std::uint32_t ChangeAttributes(const std::wstring& path, const char* names, bool set);

// The handle's current position; 0 for a null handle or a failed call.
[[nodiscard]] std::int64_t TellHandle(HANDLE handle);

// Moves the handle (method 0 from the start, 1 from the current position,
// 2 from the end) and returns the new position; 0 for a null handle or a failed call.
[[nodiscard]] std::int64_t SeekHandle(HANDLE handle, std::int64_t distance, std::uint32_t method);

// The file's creation, last-access and last-write times in Unix seconds into
// the non-null outputs. False when the file cannot be opened (nothing is
// written) or its times cannot be read (the outputs then mean nothing).
[[nodiscard]] bool GetFileTimesUnix(const std::wstring& path, std::uint64_t* creation, std::uint64_t* lastAccess,
                                    std::uint64_t* lastWrite);

// One of them: which 0 creation, 1 last access, 2 last write, anything else
// creation. 0 when the times cannot be read.
[[nodiscard]] std::uint64_t GetFileTimeUnix(const std::wstring& path, int which);

// As GetFileTimesUnix in file-time units; the outputs are written only on success.
[[nodiscard]] bool GetFileTimesRaw(const std::wstring& path, std::uint64_t* creation, std::uint64_t* lastAccess,
                                   std::uint64_t* lastWrite);

// One raw time, which 0 to 2; 0 for another which or a failure.
[[nodiscard]] std::uint64_t GetFileTimeRaw(const std::wstring& path, int which);

// Sets the times given in Unix seconds; 0 leaves that time unchanged. True
// when SetFileTime succeeded. SetFileTimeUnix takes which 0 to 2 only.
[[nodiscard]] bool SetFileTimeUnix(const std::wstring& path, std::uint64_t seconds, int which);
[[nodiscard]] bool SetFileTimesUnix(const std::wstring& path, std::uint64_t creation, std::uint64_t lastAccess,
                                    std::uint64_t lastWrite);

#endif  // _WIN32

}  // namespace Quellon::ZULDesktopSDK
