// Where the build put the stand-in SDK libraries, and copies of them placed
// in a test's folders (standing for the product, SDK bin, plug-in and host
// folders).
#pragma once

#include "base/windows_first.h"

#include <cstdint>
#include <string>
#include <vector>

namespace TestSupport {

// One of the three SDK libraries with its instance suffix.
struct StandInLibrary {
    const wchar_t* name;
    const char* suffix;
};
inline constexpr StandInLibrary kStandInLibraries[] = {
    {L"ZulSDKCore", "_ZulSDKCore"}, {L"ZulSDKUI", "_ZulSDKUI"}, {L"BeaconCore", "_BeaconCore"}};

// The stand-in versions this build made, e.g. L"5.3.4.0", in the build's order.
std::vector<std::wstring> StandInVersions();

// <root>\<variant>\<version>\<library>.dll; version L"unversioned" for the
// copies without a version resource.
std::wstring StandInPath(const std::wstring& variant, const std::wstring& version, const std::wstring& library);

// <root>\signed\<case>\<version>\<library>.dll
std::wstring SignedCopyPath(const std::wstring& signingCase, const std::wstring& version, const std::wstring& library);

// "5.3.4.0" as the packed 64-bit file version 0x0005000300040000.
std::uint64_t PackedVersion(const std::wstring& dotted);

// A stand-in copy as folder\<library>.dll (folder created as needed): variant
// ("full", "initialize-only", ...), version ("5.3.4.0", "unversioned"), library
// ("ZulSDKCore"). The copy's path; the test fails when it cannot be made.
std::wstring PlaceStandIn(const std::wstring& folder, const std::wstring& version,
                          const std::wstring& variant = L"full", const std::wstring& library = L"ZulSDKCore");

// A signed copy as folder\<library>.dll: signing case ("expected", "other",
// "unsigned", ...). The copy's path; the test fails when it cannot be made.
std::wstring PlaceSignedCopy(const std::wstring& folder, const std::wstring& signingCase, const std::wstring& version,
                             const std::wstring& library = L"ZulSDKCore");

// The library that the "imports-dep" variant of the core stand-in imports, as
// folder\zuldep.dll: the copy that loads, or one whose DllMain refuses to
// attach (so that a library whose loader picked it fails to load). The
// copy's path; the test fails when it cannot be made.
std::wstring PlaceZulDep(const std::wstring& folder, bool refusing = false);

// Frees a library that the code under test left loaded on purpose, so that
// its scratch folder can go; true when it was loaded.
bool FreeLeftLoaded(const std::wstring& path);

}  // namespace TestSupport
