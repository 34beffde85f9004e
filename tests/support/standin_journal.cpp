#include "support/standin_journal.h"

#include "json/json_text.h"
#include "json/text_conversion.h"
#include "support/platform_files.h"

#include <gtest/gtest.h>

namespace TestSupport {

namespace Sdk = Quellon::ZULDesktopSDK;

std::string Record::Text(const char* member) const { return Sdk::Text(Sdk::FindMember(value, member)).ToStdString(); }

std::int64_t Record::Number(const char* member) const { return Sdk::AsInt64(Sdk::FindMember(value, member)); }

bool Record::Flag(const char* member) const { return Sdk::IsTrue(Sdk::FindMember(value, member)); }

bool Record::Has(const char* member) const { return Sdk::HasMember(value, member); }

bool Record::IsNullMember(const char* member) const {
    return line.find("\"" + std::string(member) + "\":null") != std::string::npos;
}

std::vector<Record> ReadJournal(const std::wstring& path) {
    std::vector<Record> records;
    const std::string text = ReadFileBytes(path);
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "the journal ends inside a line";
            break;
        }
        Record record{text.substr(start, end - start), Sdk::JsonValue()};
        EXPECT_TRUE(Sdk::ParseJsonText(record.line, record.value)) << record.line;
        records.push_back(std::move(record));
        start = end + 1;
    }
    return records;
}

std::vector<std::string> Calls(const std::vector<Record>& records) {
    std::vector<std::string> calls;
    for (const Record& record : records) {
        calls.push_back(record.Text("call"));
    }
    return calls;
}

std::size_t CountOf(const std::vector<Record>& records, const std::string& call) {
    std::size_t count = 0;
    for (const Record& record : records) {
        count += record.Text("call") == call ? 1 : 0;
    }
    return count;
}

bool SameFile(const std::string& a, const std::wstring& b) {
    const std::wstring wideA = Sdk::Utf8ToWide(a);
    return lstrcmpiW(wideA.c_str(), b.c_str()) == 0;
}

StandInEnvironment::StandInEnvironment(const std::wstring& journal) {
    SetEnvironmentVariableW(kJournalVariable, journal.c_str());
}

StandInEnvironment::~StandInEnvironment() {
    SetEnvironmentVariableW(kJournalVariable, nullptr);
    SetEnvironmentVariableW(kScriptVariable, nullptr);
}

void StandInEnvironment::UseScript(const std::wstring& script, const std::string& text) {
    ASSERT_TRUE(WriteFileBytes(script, text));
    SetEnvironmentVariableW(kScriptVariable, script.c_str());
}

}  // namespace TestSupport
