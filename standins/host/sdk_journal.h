// The stand-in SDK libraries' journal and script, as the host prepares and
// reads them: the host points the libraries' environment variables at two
// files of its own before it loads the plug-in, so that whatever library the
// plug-in loads records every call it receives and answers from the
// scenario's script.
#pragma once

#include "texts.h"

#include <rapidjson/document.h>

#include <cstdint>
#include <string>
#include <vector>

namespace MOR::Host {

// The environment variables the stand-in libraries read when they are loaded.
inline constexpr wchar_t kJournalVariable[] = L"ZUL_SDK_STANDIN_JOURNAL";
inline constexpr wchar_t kScriptVariable[] = L"ZUL_SDK_STANDIN_SCRIPT";

// One call that reached a stand-in library, as its journal recorded it.
struct SdkArrival {
    rapidjson::Document record;  // a JSON object: "call", "library", "tid", ...

    // The record's "library" and "call" ("" when absent); its "tid" (0 when absent).
    std::string Library() const;
    std::string Call() const;
    unsigned long Thread() const;
    // A text the call carried ("command", "request", "argument") exactly as
    // it arrived: the journal's hex copy for ill-formed text, null for a null
    // pointer or an absent member. wellFormed: the text was well-formed UTF-8.
    Text CarriedText(const char* name, bool* wellFormed = nullptr) const;
};

class SdkJournal {
public:
    // The journal and the script are files in folder.
    explicit SdkJournal(const std::wstring& folder);
    // The two files beside the host executable, in its installation folder.
    [[nodiscard]] static SdkJournal BesideHost();

    // Starts the journal afresh (empty), removes the script an earlier run
    // left and sets the environment variables for the libraries loaded from
    // now on. False with a message, also when the journal cannot be written.
    [[nodiscard]] bool Prepare(std::string& error);

    // Replaces the script (a JSON object), or removes it for null, so that
    // the libraries give their default answers. False with a message.
    [[nodiscard]] bool WriteScript(const rapidjson::Value* script, std::string& error);

    // Appends every whole record from position on to out and moves position
    // past them. False with a message when the journal cannot be read or a
    // line is not a JSON object.
    [[nodiscard]] bool ReadFrom(std::uint64_t& position, std::vector<SdkArrival>& out, std::string& error) const;

    const std::wstring& JournalPath() const { return journalPath_; }
    const std::wstring& ScriptPath() const { return scriptPath_; }

private:
    std::wstring journalPath_;
    std::wstring scriptPath_;
};

}  // namespace MOR::Host
