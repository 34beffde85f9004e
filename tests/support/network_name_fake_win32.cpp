#include "base/windows_first.h"

#include "support/network_name_fake.h"

#include <winnetwk.h>

#include <array>
#include <atomic>
#include <cstring>
#include <mutex>

namespace {

std::atomic<std::uint64_t> calls{0};
std::array<std::atomic<std::uint64_t>, 26> callsPerLetter{};
std::mutex sharesLock;
std::array<std::wstring, 26> shares;  // guarded by sharesLock; "" for a drive that is not faked

int LetterIndex(wchar_t letter) {
    if (letter >= L'A' && letter <= L'Z') {
        return letter - L'A';
    }
    if (letter >= L'a' && letter <= L'z') {
        return letter - L'a';
    }
    return -1;
}

int DriveOf(LPCWSTR path) {
    if (path == nullptr || path[0] == L'\0' || path[1] != L':') {
        return -1;
    }
    return LetterIndex(path[0]);
}

// The answer of a mapped drive: ERROR_MORE_DATA with the size needed, then
// UNIVERSAL_NAME_INFOW with its text right behind it in the caller's buffer.
DWORD AnswerAsMapped(const std::wstring& share, LPCWSTR path, DWORD level, LPVOID buffer, LPDWORD size) {
    if (level != UNIVERSAL_NAME_INFO_LEVEL || size == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    const std::wstring name = share + std::wstring(path + 2);
    const DWORD needed = static_cast<DWORD>(sizeof(UNIVERSAL_NAME_INFOW) + (name.size() + 1) * sizeof(wchar_t));
    if (buffer == nullptr || *size < needed) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    auto* info = static_cast<UNIVERSAL_NAME_INFOW*>(buffer);
    auto* text = reinterpret_cast<wchar_t*>(info + 1);
    std::memcpy(text, name.c_str(), (name.size() + 1) * sizeof(wchar_t));
    info->lpUniversalName = text;
    return NO_ERROR;
}

DWORD Answer(LPCWSTR path, DWORD level, LPVOID buffer, LPDWORD size, DWORD (*real)(LPCWSTR, DWORD, LPVOID, LPDWORD)) {
    calls.fetch_add(1, std::memory_order_relaxed);
    const int drive = DriveOf(path);
    if (drive >= 0) {
        callsPerLetter[static_cast<std::size_t>(drive)].fetch_add(1, std::memory_order_relaxed);
        std::wstring share;
        {
            const std::lock_guard<std::mutex> guard(sharesLock);
            share = shares[static_cast<std::size_t>(drive)];
        }
        if (!share.empty()) {
            return AnswerAsMapped(share, path, level, buffer, size);
        }
    }
    return real(path, level, buffer, size);
}

}  // namespace

// The import slot (calls through the declared import) and the name (direct
// calls) are both wrapped, as the link options of zul_network_name_fake say.
// Both reach the real function through its import slot: lld points the name's
// own import thunk, which __real_<name> would reach, at the wrapper as well.
extern "C" {
extern DWORD(WINAPI* __real___imp_WNetGetUniversalNameW)(LPCWSTR, DWORD, LPVOID, LPDWORD);

static DWORD WINAPI CallReal(LPCWSTR a, DWORD b, LPVOID c, LPDWORD d) {
    return __real___imp_WNetGetUniversalNameW(a, b, c, d);
}
static DWORD WINAPI AnswerThroughImport(LPCWSTR a, DWORD b, LPVOID c, LPDWORD d) { return Answer(a, b, c, d, CallReal); }
DWORD(WINAPI* __wrap___imp_WNetGetUniversalNameW)(LPCWSTR, DWORD, LPVOID, LPDWORD) = AnswerThroughImport;
DWORD WINAPI __wrap_WNetGetUniversalNameW(LPCWSTR a, DWORD b, LPVOID c, LPDWORD d) {
    return Answer(a, b, c, d, CallReal);
}
}

namespace TestSupport {

std::uint64_t NetworkNameCalls() { return calls.load(std::memory_order_relaxed); }

std::uint64_t NetworkNameCallsFor(wchar_t letter) {
    const int index = LetterIndex(letter);
    return index < 0 ? 0 : callsPerLetter[static_cast<std::size_t>(index)].load(std::memory_order_relaxed);
}

void MapFakeNetworkDrive(wchar_t letter, const std::wstring& share) {
    const int index = LetterIndex(letter);
    if (index >= 0) {
        const std::lock_guard<std::mutex> guard(sharesLock);
        shares[static_cast<std::size_t>(index)] = share;
    }
}

}  // namespace TestSupport
