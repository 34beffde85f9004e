// The Quellon folders under the real known folders (the Wine prefix's), and a
// guard that sets them aside for one test. Tests that use either hold the
// CTest resource lock ZUL_QUELLON_FOLDERS_LOCK (cmake/ZulTesting.cmake).
#pragma once

#include "base/windows_first.h"

#include <string>
#include <vector>

namespace TestSupport {

// A known folder as the platform gives it; "" on failure.
std::wstring KnownFolder(const GUID& id);

// The known folders that hold Quellon folders, and the SDK's folders and files
// in them, for the account the tests run under (never LocalSystem under Wine).
struct QuellonPaths {
    QuellonPaths();

    std::wstring roaming;
    std::wstring programData;
    std::wstring commonFiles;
    std::wstring vendor;     // roaming\Quellon
    std::wstring data;       // the per-user SDK data folder
    std::wstring message;    // data\JSON
    std::wstring mirror;     // the configuration mirror
    std::wstring reload;     // the reload request
    std::wstring sdkBin;     // the SDK bin folder
    std::wstring beaconBin;  // the beacon bin folder

    // roaming, programData and commonFiles.
    std::vector<std::wstring> Bases() const;
};

// Moves every Quellon folder under the known folders aside for the guard's
// life, so that each test starts without them, and puts them back afterwards
// (removing what the test made there). Fails the test when one cannot be set
// aside, or when one set aside earlier is still there.
class QuellonFoldersSetAside {
public:
    QuellonFoldersSetAside();
    ~QuellonFoldersSetAside();
    QuellonFoldersSetAside(const QuellonFoldersSetAside&) = delete;
    QuellonFoldersSetAside& operator=(const QuellonFoldersSetAside&) = delete;

    const QuellonPaths& Paths() const { return paths_; }

private:
    struct Moved {
        std::wstring folder;
        std::wstring aside;
        bool hadOne;
    };
    QuellonPaths paths_;
    std::vector<Moved> moved_;
};

}  // namespace TestSupport
