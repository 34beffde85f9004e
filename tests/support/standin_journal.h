// The stand-in SDK libraries' journal (one JSON object a line, one line a
// call) and script, as the tests set and read them.
#pragma once

#include "base/windows_first.h"

#include "json/json_value.h"
#include "support/scratch_folder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace TestSupport {

// The environment variables the stand-ins read when they are loaded.
inline constexpr wchar_t kJournalVariable[] = L"ZUL_SDK_STANDIN_JOURNAL";
inline constexpr wchar_t kScriptVariable[] = L"ZUL_SDK_STANDIN_SCRIPT";

// One journal line: its text and its parsed object.
struct Record {
    std::string line;
    Quellon::ZULDesktopSDK::JsonValue value;

    // A member's text, number or flag, as the JSON value model reads it;
    // Has: whether the record has the member at all.
    std::string Text(const char* member) const;
    std::int64_t Number(const char* member) const;
    bool Flag(const char* member) const;
    bool Has(const char* member) const;
    // True when the member is written as JSON null.
    bool IsNullMember(const char* member) const;
};

// Every line of a journal file, in order; a missing file is an empty journal.
// Fails the test for a line that is not one JSON object and for a last line
// without its line break.
std::vector<Record> ReadJournal(const std::wstring& path);

// The "call" of every record, in order.
std::vector<std::string> Calls(const std::vector<Record>& records);

// How many records have that "call".
std::size_t CountOf(const std::vector<Record>& records, const std::string& call);

// Two Windows paths name the same file (letter case aside); a is UTF-8, as
// the journal writes paths.
bool SameFile(const std::string& a, const std::wstring& b);

// Sets the stand-ins' journal for every stand-in loaded from now on, in this
// process and in the children it starts; clears the journal and the script
// settings on destruction.
class StandInEnvironment {
public:
    explicit StandInEnvironment(const std::wstring& journal);
    ~StandInEnvironment();
    StandInEnvironment(const StandInEnvironment&) = delete;
    StandInEnvironment& operator=(const StandInEnvironment&) = delete;

    // Writes the script's text and sets it for the stand-ins loaded from now
    // on; fails the test when it cannot be written.
    static void UseScript(const std::wstring& script, const std::string& text);
};

// A scratch folder for a test whose stand-ins keep their journal in it:
// scratch_\journal.jsonl is set for every stand-in loaded from now on, and
// scratch_\script.json is where a test writes a script (UseScript). A test
// fixture or a test's helper class derives from it.
class StandInScratch {
protected:
    StandInScratch() = default;
    ~StandInScratch() = default;
    StandInScratch(const StandInScratch&) = delete;
    StandInScratch& operator=(const StandInScratch&) = delete;

    ScratchFolder scratch_;
    const std::wstring journal_ = scratch_ / L"journal.jsonl";
    const std::wstring script_ = scratch_ / L"script.json";
    StandInEnvironment environment_{journal_};
};

}  // namespace TestSupport
