#include "diagnosis_texts.h"

#include "libraries/library_trust.h"

namespace Quellon::ZULDesktopSDK::Doctor {

std::string VersionText(std::uint64_t version) {
    std::string text;
    for (int shift = 48; shift >= 0; shift -= 16) {
        text += std::to_string((version >> shift) & 0xFFFF);
        if (shift > 0) {
            text += '.';
        }
    }
    return text;
}

const char* SourceDescription(CandidateSource source, bool beacon) {
    switch (source) {
        case CandidateSource::ProductLibraryPath:
            return "product library path";
        case CandidateSource::SdkBinFolder:
            return beacon ? "beacon bin folder" : "SDK bin folder";
        case CandidateSource::ExplicitFolder:
            return "explicit folder";
        case CandidateSource::ThisModuleFolder:
            return "plug-in's folder";
        case CandidateSource::HostFolder:
            return "host's folder";
    }
    return "";
}

const char* SourceWord(CandidateSource source) {
    switch (source) {
        case CandidateSource::ProductLibraryPath:
            return "productLibraryPath";
        case CandidateSource::SdkBinFolder:
            return "sdkBinFolder";
        case CandidateSource::ExplicitFolder:
            return "explicitFolder";
        case CandidateSource::ThisModuleFolder:
            return "pluginFolder";
        case CandidateSource::HostFolder:
            return "hostFolder";
    }
    return "";
}

const char* LossDescription(CandidateLoss loss) {
    switch (loss) {
        case CandidateLoss::LowerVersion:
            return "lower file version";
        case CandidateLoss::LowerPriority:
            return "same file version, lower priority";
        case CandidateLoss::LowerPathText:
            return "same file version and priority, its path sorts first";
        case CandidateLoss::NotLosing:
            break;
    }
    return "";
}

const char* LossWord(CandidateLoss loss) {
    switch (loss) {
        case CandidateLoss::LowerVersion:
            return "version";
        case CandidateLoss::LowerPriority:
            return "priority";
        case CandidateLoss::LowerPathText:
            return "path";
        case CandidateLoss::NotLosing:
            break;
    }
    return "";
}

const char* ProbeDescription(ProbeOutcome outcome) {
    switch (outcome) {
        case ProbeOutcome::Added:
            return "a candidate";
        case ProbeOutcome::EmptyFolder:
            return "no such folder is known";
        case ProbeOutcome::NoFile:
            return "no file";
        case ProbeOutcome::SameFileAsEarlier:
            return "the same file as an earlier candidate";
        case ProbeOutcome::NotFullPath:
            return "not a full path: refused, since the loader would look elsewhere";
    }
    return "";
}

const char* ProbeWord(ProbeOutcome outcome) {
    switch (outcome) {
        case ProbeOutcome::Added:
            return "added";
        case ProbeOutcome::EmptyFolder:
            return "emptyFolder";
        case ProbeOutcome::NoFile:
            return "noFile";
        case ProbeOutcome::SameFileAsEarlier:
            return "sameFileAsEarlier";
        case ProbeOutcome::NotFullPath:
            return "notFullPath";
    }
    return "";
}

const char* MirrorActionDescription(MirrorAction action) {
    switch (action) {
        case MirrorAction::Nothing:
            return "nothing";
        case MirrorAction::Copy:
            return "copy the shipped file over the mirror, then drop a reload request";
        case MirrorAction::Delete:
            return "delete the mirror, then drop a reload request";
        case MirrorAction::Request:
            return "drop the reload request that an earlier start's change of the mirror still owes";
    }
    return "";
}

const char* MirrorActionWord(MirrorAction action) {
    switch (action) {
        case MirrorAction::Nothing:
            return "nothing";
        case MirrorAction::Copy:
            return "copy";
        case MirrorAction::Delete:
            return "delete";
        case MirrorAction::Request:
            return "request";
    }
    return "";
}

const char* StepOutcomeDescription(StepOutcome outcome) {
    switch (outcome) {
        case StepOutcome::NoFile:
            return "no file";
        case StepOutcome::NotLoaded:
            return "not a 64-bit image: the loader refuses it";
        case StepOutcome::NoMessageFunction:
            return "no message function: loaded, initialised, finalised and released again";
        case StepOutcome::Answers:
            return "has its message function: answers commands";
    }
    return "";
}

const char* StepOutcomeWord(StepOutcome outcome) {
    switch (outcome) {
        case StepOutcome::NoFile:
            return "noFile";
        case StepOutcome::NotLoaded:
            return "notLoaded";
        case StepOutcome::NoMessageFunction:
            return "noMessageFunction";
        case StepOutcome::Answers:
            return "answers";
    }
    return "";
}

const char* VerdictWord(LibraryVerdict verdict) {
    switch (verdict) {
        case LibraryVerdict::Found:
            return "found";
        case LibraryVerdict::Unusable:
            return "unusable";
        case LibraryVerdict::NotFound:
            break;
    }
    return "notFound";
}

const char* WriteProbeCaseDescription(WriteProbeCase probe) {
    switch (probe) {
        case WriteProbeCase::Ran:
            return "the plug-in's write probe ran";
        case WriteProbeCase::Either:
            return "whatever the write probe answers";
        case WriteProbeCase::Succeeds:
            return "if the write probe succeeds";
        case WriteProbeCase::Fails:
            return "if the write probe fails";
    }
    return "";
}

const char* WriteProbeCaseWord(WriteProbeCase probe) {
    switch (probe) {
        case WriteProbeCase::Ran:
            return "ran";
        case WriteProbeCase::Either:
            return "either";
        case WriteProbeCase::Succeeds:
            return "succeeds";
        case WriteProbeCase::Fails:
            return "fails";
    }
    return "";
}

const char* MatchWord(SlpMatchKind kind) {
    switch (kind) {
        case SlpMatchKind::Exact:
            return "exact";
        case SlpMatchKind::Prefix:
            return "prefix";
        case SlpMatchKind::None:
            break;
    }
    return "none";
}

const char* VerdictDescription(std::uint32_t verdict) {
    switch (verdict) {
        case kSignatureTrusted:
            return "trusted";
        case kSignerNotAccepted:
            return "signer not accepted";
        case kSignatureNotVerified:
            return "signature did not verify";
        default:
            return "unknown result";
    }
}

std::string DataFileUseText(const DataFileUse& use, const std::string& shownRefusedPath) {
    if (!use.usable) {
        return "ignored as if absent: " + shownRefusedPath + " " + use.reason;
    }
    if (use.checked) {
        return "used: SYSTEM, Administrators or TrustedInstaller own it and every folder above it, and no other "
               "account may write or replace them";
    }
    return "used: this process is neither LocalSystem nor elevated, so its owners are not checked";
}

std::string WithoutTrailingBreak(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

}  // namespace Quellon::ZULDesktopSDK::Doctor
