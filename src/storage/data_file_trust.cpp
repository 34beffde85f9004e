/*
 * Decides whether a path in the machine-wide data folder may be used, working only on text and on
 * what a SecurityReader answers. CheckDataFile lets paths elsewhere through, looks for links below
 * the base folder, and in a privileged process hands the whole folder chain to JudgeChain.
 * JudgeChain stops at the first component that fails a test and reports that component with a
 * reason, which CheckDataFile copies into its result.
 */
#include "storage/data_file_trust.h"

#include "storage/internal/path_text.h"
#include "storage/internal/text_case.h"

#include <cstdio>

namespace Quellon::ZULDesktopSDK {

namespace {

constexpr wchar_t kSystemSid[] = L"S-1-5-18";
constexpr wchar_t kAdministratorsSid[] = L"S-1-5-32-544";
constexpr wchar_t kTrustedInstallerSid[] = L"S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";

std::string Narrow(const std::wstring& text) {
    // SIDs and the names below are ASCII.
    std::string narrow;
    for (const wchar_t unit : text) {
        narrow += unit < 0x80 ? static_cast<char>(unit) : '?';
    }
    return narrow;
}

// Eight digits with leading zeros, so 0x40 reads "0x00000040"; with the terminator that takes 11
// of the 16 characters.
std::string MaskText(std::uint32_t mask) {
    char text[16] = {};
    std::snprintf(text, sizeof(text), "0x%08x", static_cast<unsigned>(mask));
    return text;
}

bool SameText(const std::wstring& a, const std::wstring& b) { return CompareNoCase(a.c_str(), b.c_str()) == 0; }

// path is folder itself or lies below it, by the text, ignoring case.
bool IsAtOrUnder(const std::wstring& path, const std::wstring& folder) {
    // The prefix must end at a separator or at the end of path: "C:\ProgramData2" begins with
    // "C:\ProgramData", but the next character is "2", so it does not lie below it. An empty
    // folder contains nothing.
    if (folder.empty() || path.size() < folder.size() || !SameText(path.substr(0, folder.size()), folder)) {
        return false;
    }
    return path.size() == folder.size() || path[folder.size()] == L'\\' || path[folder.size()] == L'/';
}

TrustVerdict Refused(const std::wstring& path, std::string reason) {
    TrustVerdict verdict;
    verdict.trusted = false;
    verdict.path = path;
    verdict.reason = std::move(reason);
    return verdict;
}

}  // namespace

// An exact text comparison, so the empty string that stands for an unreadable SID matches none of
// the three and is refused like any other account.
bool IsTrustedAccount(const std::wstring& sid) {
    return sid == kSystemSid || sid == kAdministratorsSid || sid == kTrustedInstallerSid;
}

std::string AccountText(const std::wstring& sid) {
    static const struct {
        const wchar_t* sid;
        const char* name;
    } kNames[] = {
        {L"S-1-1-0", "Everyone"},
        {L"S-1-3-0", "CREATOR OWNER"},
        {L"S-1-3-4", "OWNER RIGHTS"},
        {L"S-1-5-4", "INTERACTIVE"},
        {L"S-1-5-11", "Authenticated Users"},
        {kSystemSid, "SYSTEM"},
        {L"S-1-5-32-545", "Users"},
        {kAdministratorsSid, "Administrators"},
        {kTrustedInstallerSid, "TrustedInstaller"},
    };
    if (sid.empty()) {
        return "an account that cannot be read";
    }
    for (const auto& known : kNames) {
        if (sid == known.sid) {
            return std::string(known.name) + " (" + Narrow(sid) + ")";
        }
    }
    return Narrow(sid);
}

TrustVerdict JudgeChain(const std::vector<std::wstring>& chain, std::size_t writeGuarded, const SecurityReader& read) {
    // Without a chain or a reader nothing can be judged, and that counts as a refusal, because a
    // default TrustVerdict is a trusted one.
    if (chain.empty() || !read) {
        return Refused(chain.empty() ? std::wstring() : chain.front(), "cannot be checked");
    }
    for (std::size_t i = 0; i < chain.size(); ++i) {
        const std::wstring& path = chain[i];
        const ObjectSecurity security = read(path);
        if (!security.exists) {
            return Refused(path, "does not exist");
        }
        // Tested before security.read, so that a link whose owner and DACL could not be read is
        // still reported as a link.
        if (security.isLink) {
            return Refused(path, "is a link or a junction: the folders it leads to are not checked");
        }
        if (!security.read) {
            return Refused(path, "its owner and permissions cannot be read (error " + std::to_string(security.error) + ")");
        }
        if (!IsTrustedAccount(security.owner)) {
            return Refused(path, "is owned by " + AccountText(security.owner) +
                                     ", not by SYSTEM, Administrators or TrustedInstaller");
        }
        // A null DACL comes with an empty grants list, so without this test the loop below would
        // find nothing to object to.
        if (security.nullDacl) {
            return Refused(path, "has no DACL: every account may do anything with it");
        }
        const bool guarded = i < writeGuarded;
        const std::uint32_t rights = guarded ? kRightsThatWrite : kRightsThatReplace;
        for (const AccessGrant& grant : security.grants) {
            // One overlapping bit is enough. A grant of 0x00000004 to Users refuses a guarded
            // component, but passes further up, where kRightsThatReplace lacks that bit.
            if (!IsTrustedAccount(grant.trustee) && (grant.mask & rights) != 0) {
                return Refused(path, AccountText(grant.trustee) +
                                         (guarded ? " may write, delete or re-permit it" : " may replace or re-permit it") +
                                         " (access " + MaskText(grant.mask) + ")");
            }
        }
    }
    return TrustVerdict();
}

DataFileUse CheckDataFile(const DataFilePolicy& policy, const std::wstring& path, DataFileKind kind) {
    DataFileUse use;
    if (!IsAtOrUnder(path, policy.machineDataFolder)) {
        return use;
    }
    use.machineWide = true;
    const std::vector<std::wstring> chain = FolderChain(path);
    const auto refuse = [&use](const TrustVerdict& verdict) {
        use.usable = false;
        use.refusedPath = verdict.path;
        use.reason = verdict.reason;
    };
    // Every process: a link between ProgramData and the file would make a
    // delete or copy there act where the link points.
    if (policy.readSecurity) {
        // The chain runs upward from path, so the loop ends at the base folder without asking
        // about it. For C:\ProgramData\Quellon\ZULSDK\a.txt it asks about a.txt, ZULSDK and
        // Quellon, then stops. A component that does not exist is no link and passes here.
        for (const std::wstring& component : chain) {
            if (!IsAtOrUnder(component, policy.machineBase) || SameText(component, policy.machineBase)) {
                break;
            }
            if (policy.readSecurity(component).isLink) {
                refuse(Refused(component, "is a link or a junction where the machine-wide data folder lies"));
                return use;
            }
        }
    }
    if (!policy.privileged) {
        return use;
    }
    use.checked = true;
    // A file guards itself and its folder (2), a folder only itself (1). If the policy has no
    // reader, the link loop was skipped and JudgeChain refuses here.
    const TrustVerdict verdict = JudgeChain(chain, kind == DataFileKind::File ? 2 : 1, policy.readSecurity);
    if (!verdict.trusted) {
        refuse(verdict);
    }
    return use;
}

}  // namespace Quellon::ZULDesktopSDK
