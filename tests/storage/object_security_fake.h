// Owners and permissions that Windows would keep and Wine cannot, answered by
// a fake reader for the verdict on machine-wide files: the accounts and
// rights the default permissions name, and a machine laid out as a default
// Windows with an installer's folders.
#pragma once

#include "storage/data_file_trust.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace SecurityFake {

using Quellon::ZULDesktopSDK::AccessGrant;
using Quellon::ZULDesktopSDK::ObjectSecurity;
using Quellon::ZULDesktopSDK::SecurityReader;

inline constexpr wchar_t kSystem[] = L"S-1-5-18";
inline constexpr wchar_t kAdministrators[] = L"S-1-5-32-544";
inline constexpr wchar_t kTrustedInstaller[] = L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";
inline constexpr wchar_t kUsers[] = L"S-1-5-32-545";
inline constexpr wchar_t kEveryone[] = L"S-1-1-0";
inline constexpr wchar_t kSomeUser[] = L"S-1-5-21-1-2-3-1001";

inline constexpr std::uint32_t kFullControl = 0x001F01FF;
inline constexpr std::uint32_t kReadAndExecute = 0x001200A9;
inline constexpr std::uint32_t kAddFileAndFolder = 0x00000006;  // FILE_ADD_FILE | FILE_ADD_SUBDIRECTORY
inline constexpr std::uint32_t kDeleteChild = 0x00000040;
inline constexpr std::uint32_t kDelete = 0x00010000;
inline constexpr std::uint32_t kWriteDac = 0x00040000;
inline constexpr std::uint32_t kGenericWrite = 0x40000000;
inline constexpr std::uint32_t kGenericAll = 0x10000000;

// An object owned by owner whose DACL grants SYSTEM and Administrators full
// control, Users read and execute, and the extra grants.
inline ObjectSecurity Owned(const wchar_t* owner, std::vector<AccessGrant> extra = {}) {
    ObjectSecurity security;
    security.exists = true;
    security.read = true;
    security.owner = owner;
    security.grants = {{kSystem, kFullControl}, {kAdministrators, kFullControl}, {kUsers, kReadAndExecute}};
    security.grants.insert(security.grants.end(), extra.begin(), extra.end());
    return security;
}

// A fake file system: every path it knows, and missing for the rest.
class FakeReader {
public:
    FakeReader& Set(const std::wstring& path, ObjectSecurity security) {
        objects_[path] = std::move(security);
        return *this;
    }
    // Reads what is set at the time of each call, so a test may change it meanwhile.
    SecurityReader Reader() const {
        return [this](const std::wstring& path) {
            const auto found = objects_.find(path);
            return found != objects_.end() ? found->second : ObjectSecurity();
        };
    }

private:
    std::map<std::wstring, ObjectSecurity> objects_;
};

inline const std::wstring kRoot = L"C:\\";
inline const std::wstring kProgramData = L"C:\\ProgramData";
inline const std::wstring kVendor = L"C:\\ProgramData\\Quellon";
inline const std::wstring kData = L"C:\\ProgramData\\Quellon\\ZULSDK";
inline const std::wstring kSlp = L"C:\\ProgramData\\Quellon\\ZULSDK\\slp.json";

// Windows' own defaults above the data folder: every user may add files and
// folders to the drive's root and to ProgramData; an installer made the rest
// for SYSTEM and Administrators alone.
inline FakeReader DefaultMachine() {
    FakeReader reader;
    reader.Set(kRoot, Owned(kTrustedInstaller, {{L"S-1-5-11", 0x00000004}}))
        .Set(kProgramData, Owned(kSystem, {{kUsers, kAddFileAndFolder}}))
        .Set(kVendor, Owned(kAdministrators))
        .Set(kData, Owned(kAdministrators))
        .Set(kSlp, Owned(kAdministrators));
    return reader;
}

}  // namespace SecurityFake
