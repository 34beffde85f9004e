#include "base/windows_first.h"

#include "sdk_journal.h"

#include "host_arguments.h"
#include "system_errors.h"

#include "base/unique_handle.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>

namespace MOR::Host {

namespace {

using Quellon::ZULDesktopSDK::UniqueFile;

std::string ErrorText(const std::string& what) { return FailureText(what, GetLastError()); }

// The script an earlier run or step left; gone already is as good.
[[nodiscard]] bool RemoveScript(const std::wstring& path, std::string& error) {
    if (DeleteFileW(path.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND) {
        return true;
    }
    error = "the SDK script " + Narrow(path) + " cannot be removed (" + ErrorText("DeleteFileW") + ")";
    return false;
}

}  // namespace

std::string SdkArrival::Library() const {
    const auto it = record.FindMember("library");
    return it != record.MemberEnd() && it->value.IsString() ? it->value.GetString() : "";
}

std::string SdkArrival::Call() const {
    const auto it = record.FindMember("call");
    return it != record.MemberEnd() && it->value.IsString() ? it->value.GetString() : "";
}

unsigned long SdkArrival::Thread() const {
    const auto it = record.FindMember("tid");
    return it != record.MemberEnd() && it->value.IsUint() ? it->value.GetUint() : 0;
}

Text SdkArrival::CarriedText(const char* name, bool* wellFormed) const {
    if (wellFormed != nullptr) *wellFormed = true;
    const std::string hexName = std::string(name) + "Hex";
    if (const auto hex = record.FindMember(hexName.c_str()); hex != record.MemberEnd() && hex->value.IsString()) {
        if (wellFormed != nullptr) *wellFormed = false;
        rapidjson::Document form(rapidjson::kObjectType);
        form.AddMember("hex", rapidjson::Value(hex->value, form.GetAllocator()), form.GetAllocator());
        Text text;
        std::string problem;
        // A text with a NUL cannot have arrived: the library reads up to the first one.
        if (ParseText(form, text, problem)) return text;
    }
    const auto it = record.FindMember(name);
    if (it == record.MemberEnd() || !it->value.IsString()) return Text{true, {}};
    return Text{false, std::string(it->value.GetString(), it->value.GetStringLength())};
}

SdkJournal::SdkJournal(const std::wstring& folder)
    : journalPath_(folder + L"\\sdk-journal.jsonl"), scriptPath_(folder + L"\\sdk-script.json") {}

SdkJournal SdkJournal::BesideHost() {
    const std::wstring path = HostExecutablePath();
    const size_t slash = path.find_last_of(L"\\/");
    return SdkJournal(slash == std::wstring::npos ? std::wstring(L".") : path.substr(0, slash));
}

bool SdkJournal::Prepare(std::string& error) {
    // The libraries append to the journal and keep quiet when they cannot: a
    // journal the host cannot write would read as an SDK that received nothing.
    const UniqueFile journal(CreateFileW(journalPath_.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                         nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!journal) {
        error = "the SDK journal " + Narrow(journalPath_) + " cannot be written (" + ErrorText("CreateFileW") +
                "): the SDK stand-ins record in it, beside the host, every call that reaches them, so the host must "
                "lie in a folder that this account can write to";
        return false;
    }
    if (!RemoveScript(scriptPath_, error)) return false;
    if (!SetEnvironmentVariableW(kJournalVariable, journalPath_.c_str()) ||
        !SetEnvironmentVariableW(kScriptVariable, scriptPath_.c_str())) {
        error = ErrorText("SetEnvironmentVariableW");
        return false;
    }
    return true;
}

bool SdkJournal::WriteScript(const rapidjson::Value* script, std::string& error) {
    if (script == nullptr) return RemoveScript(scriptPath_, error);
    if (!script->IsObject()) {
        error = "an SDK script is a JSON object";
        return false;
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    script->Accept(writer);
    UniqueFile file(CreateFileW(scriptPath_.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    if (!file || !WriteFile(file.get(), buffer.GetString(), static_cast<DWORD>(buffer.GetSize()), &written, nullptr) ||
        written != buffer.GetSize()) {
        error = "the SDK script " + Narrow(scriptPath_) + " cannot be written (" + ErrorText("writing it") + ")";
        return false;
    }
    return true;
}

bool SdkJournal::ReadFrom(std::uint64_t& position, std::vector<SdkArrival>& out, std::string& error) const {
    UniqueFile file(CreateFileW(journalPath_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) {
        if (GetLastError() == ERROR_FILE_NOT_FOUND) return true;  // nothing has been loaded yet
        error = ErrorText("opening the SDK journal");
        return false;
    }
    LARGE_INTEGER size{};
    LARGE_INTEGER start{};
    start.QuadPart = static_cast<LONGLONG>(position);
    if (!GetFileSizeEx(file.get(), &size) || !SetFilePointerEx(file.get(), start, nullptr, FILE_BEGIN)) {
        error = ErrorText("reading the SDK journal");
        return false;
    }
    if (static_cast<std::uint64_t>(size.QuadPart) <= position) return true;
    std::string content(static_cast<size_t>(static_cast<std::uint64_t>(size.QuadPart) - position), '\0');
    size_t done = 0;
    while (done < content.size()) {
        DWORD read = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<size_t>(content.size() - done, 1u << 30));
        if (!ReadFile(file.get(), content.data() + done, chunk, &read, nullptr) || read == 0) break;
        done += read;
    }
    content.resize(done);
    // A record is whole once its line end is there.
    size_t lineStart = 0;
    for (size_t end = content.find('\n'); end != std::string::npos; end = content.find('\n', lineStart)) {
        SdkArrival arrival;
        arrival.record.Parse(content.data() + lineStart, end - lineStart);
        if (arrival.record.HasParseError() || !arrival.record.IsObject()) {
            error = "the SDK journal holds a line that is not a JSON object: " +
                    content.substr(lineStart, std::min<size_t>(end - lineStart, 200));
            return false;
        }
        out.push_back(std::move(arrival));
        lineStart = end + 1;
    }
    position += lineStart;
    return true;
}

}  // namespace MOR::Host
