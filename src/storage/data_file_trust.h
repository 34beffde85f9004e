// Whether a file of the machine-wide SDK data folder may be used. Every local
// account may add files under ProgramData on a default Windows, so a file
// there may have been planted. Any process refuses that data folder when it,
// or a folder between it and ProgramData, is a link or junction (a delete or
// copy there would act where the link points). A process running as
// LocalSystem or elevated, which would load or write what such a file says
// with rights its author lacks, uses one only when the file and every folder
// above it are owned by SYSTEM, Administrators or TrustedInstaller, and no
// other account may write it, or replace it or a folder above it; otherwise
// the file counts as absent. The verdict over what Windows says of each path
// is portable; the reading of owners and DACLs is Win32.
#pragma once

#ifdef _WIN32
#include "base/windows_first.h"
#endif

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Quellon::ZULDesktopSDK {

// One allow entry of a DACL that applies to the object itself (not one that
// only its children inherit).
struct AccessGrant {
    std::wstring trustee;    // the SID as text, "S-1-1-0"; "" when the entry names none that can be read
    std::uint32_t mask = 0;  // its access mask, generic rights as they are written
};

// What Windows says of one file or folder.
struct ObjectSecurity {
    bool exists = false;
    bool isLink = false;        // a reparse point: a symbolic link, a junction or a mount point
    bool read = false;          // its owner and DACL could be read
    std::uint32_t error = 0;    // why not, when it exists and was not read
    std::wstring owner;         // the owner's SID as text
    bool nullDacl = false;      // no DACL at all: every account may do anything
    std::vector<AccessGrant> grants;
};

// The seam the verdict is made over: ReadObjectSecurity in the plug-in; tests
// answer with owners and permissions that Wine cannot keep.
using SecurityReader = std::function<ObjectSecurity(const std::wstring& path)>;

// Rights by which another account could change a file or the folder that
// holds it: write or append data (in a folder: add a file or a folder),
// delete it or a child, change its DACL or owner, and the generic rights
// that include those.
inline constexpr std::uint32_t kRightsThatWrite =
    0x00000002u | 0x00000004u | 0x00000040u | 0x00010000u | 0x00040000u | 0x00080000u | 0x10000000u | 0x40000000u;
// Rights by which another account could replace a folder further up, or make
// itself able to: delete it or a child, change its DACL or owner, all rights.
// Adding new entries is not among them: every user may add entries to
// ProgramData and to the drive's root, which replaces nothing there.
inline constexpr std::uint32_t kRightsThatReplace = 0x00000040u | 0x00010000u | 0x00040000u | 0x00080000u | 0x10000000u;

// SYSTEM (S-1-5-18), Administrators (S-1-5-32-544) and TrustedInstaller
// (S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464).
[[nodiscard]] bool IsTrustedAccount(const std::wstring& sid);

// A SID as people read it: "Everyone (S-1-1-0)" for the well-known ones the
// default permissions name, the SID alone otherwise.
[[nodiscard]] std::string AccountText(const std::wstring& sid);

// The verdict on one file or folder.
struct TrustVerdict {
    bool trusted = true;
    std::wstring path;   // the file or folder that decided a refusal
    std::string reason;  // why, for people: "is owned by S-1-5-21-1-2-3-1000, ..."
};

// The verdict on chain (FolderChain: the file or folder first, then every
// folder above it to the root): each must exist, be no link, have its owner
// and DACL read and owned by a trusted account; the first writeGuarded of
// them (the file and the folder that holds it, or the folder alone) may
// grant no other account kRightsThatWrite, the rest no kRightsThatReplace.
[[nodiscard]] TrustVerdict JudgeChain(const std::vector<std::wstring>& chain, std::size_t writeGuarded,
                                      const SecurityReader& read);

// What the plug-in trusts in its process.
struct DataFilePolicy {
    std::wstring machineBase;        // the ProgramData known folder
    std::wstring machineDataFolder;  // machineBase\Quellon\ZULSDK: the machine-wide SDK data folder
    bool privileged = false;         // LocalSystem or elevated (IsPrivilegedProcess)
    SecurityReader readSecurity;     // ReadObjectSecurity in the plug-in
};

enum class DataFileKind { File, Folder };

// Whether a file of a data folder, or the folder itself, may be used.
struct DataFileUse {
    bool machineWide = false;  // it lies in the machine-wide SDK data folder
    bool checked = false;      // its owners and permissions were judged: the process is privileged
    bool usable = true;
    std::wstring refusedPath;  // what decided a refusal
    std::string reason;
};

// The use of path, a file of a data folder or the folder itself (kind). A
// path outside the machine-wide data folder is usable, unchecked. Inside it:
// refused when a folder between ProgramData and path, or path itself, is a
// link; then, in a privileged process, as JudgeChain decides with the file
// and the folder holding it (or the folder alone) guarded against writes.
[[nodiscard]] DataFileUse CheckDataFile(const DataFilePolicy& policy, const std::wstring& path, DataFileKind kind);

#ifdef _WIN32

// What Windows says of path: its attributes (GetFileAttributesW, which does
// not follow a final link), then its owner and DACL (GetNamedSecurityInfoW).
[[nodiscard]] ObjectSecurity ReadObjectSecurity(const std::wstring& path);

// The owner and the entries that apply to the object itself of a security
// descriptor's parts (both borrowed; dacl null: a null DACL): the DACL walk
// behind ReadObjectSecurity. exists and read are set.
[[nodiscard]] ObjectSecurity SecurityOf(PSID owner, const ACL* dacl);

// This process's policy: ProgramData's folder, IsPrivilegedProcess and
// ReadObjectSecurity. Computed once, on first use (never at module load, when
// no known folder may be asked), safely across threads.
[[nodiscard]] const DataFilePolicy& PluginDataFilePolicy();

#endif  // _WIN32

}  // namespace Quellon::ZULDesktopSDK
