// A stand-in for the network-name step of Windows (WNetGetUniversalNameW) in
// the test programs linked with zul_network_name_fake: every call is counted,
// drives that a test maps answer as mapped network drives would, and every
// other call goes on to Windows. Under Wine no network drive can be mapped,
// so this is how the tests see a path on one.
#pragma once

#include <cstdint>
#include <string>

namespace TestSupport {

// Calls of WNetGetUniversalNameW in this program so far, from any thread.
[[nodiscard]] std::uint64_t NetworkNameCalls();

// Those of them whose path started with letter (either case).
[[nodiscard]] std::uint64_t NetworkNameCallsFor(wchar_t letter);

// From now on letter (A to Z) answers as a drive mapped to share
// ("\\srv\share"): a path "Q:\rest" has the universal name share + "\rest".
// An empty share ends the mapping. Thread safety: any thread.
void MapFakeNetworkDrive(wchar_t letter, const std::wstring& share);

// Ends the mapping of letter when the scope ends.
class FakeNetworkDrive {
public:
    FakeNetworkDrive(wchar_t letter, const std::wstring& share) : letter_(letter) { MapFakeNetworkDrive(letter, share); }
    ~FakeNetworkDrive() { MapFakeNetworkDrive(letter_, std::wstring()); }
    FakeNetworkDrive(const FakeNetworkDrive&) = delete;
    FakeNetworkDrive& operator=(const FakeNetworkDrive&) = delete;

private:
    wchar_t letter_;
};

}  // namespace TestSupport
