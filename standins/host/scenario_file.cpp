#include "base/windows_first.h"

#include "scenario_file.h"

#include "file_bytes.h"
#include "system_errors.h"
#include "texts.h"

#include <rapidjson/error/en.h>

#include <algorithm>
#include <cstdint>

namespace MOR::Host {

namespace {

constexpr std::uint64_t kLargestScenario = 64 << 20;

// Why the scenario at path could not be read, from the failure's code.
std::string ReadFailure(const std::wstring& path, DWORD code) {
    const std::string file = Narrow(path);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return "the scenario file " + file + " does not exist (check the path given for the scenario)";
    }
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return "the scenario " + file + " is a folder, not a file";
    if (code == ERROR_FILE_TOO_LARGE) return "the scenario " + file + " is larger than 64 MiB";
    return "cannot read the scenario " + file + ": " + FailureText("reading it", code);
}

}  // namespace

std::string LineAndColumn(const std::string& text, size_t offset) {
    offset = std::min(offset, text.size());
    size_t line = 1;
    size_t column = 1;
    for (size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            ++column;  // the first byte of a character
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

bool ReadScenario(const std::wstring& path, rapidjson::Document& scenario, std::string& error) {
    std::string content;
    if (!ReadFileBytes(path, kLargestScenario, content)) {
        error = ReadFailure(path, GetLastError());
        return false;
    }
    if (IsWindowsImage(content)) {
        error = "the scenario " + Narrow(path) +
                " is a Windows program or DLL, not a scenario: the plug-in comes first, then the scenario "
                "(mor-host.exe <plug-in dll> <scenario.json> [--json])";
        return false;
    }
    scenario.Parse<kScenarioParseFlags>(content.c_str(), content.size());
    if (scenario.HasParseError()) {
        error = "the scenario " + Narrow(path) + " is not JSON: " + LineAndColumn(content, scenario.GetErrorOffset()) +
                ": " + rapidjson::GetParseError_En(scenario.GetParseError());
        return false;
    }
    return true;
}

}  // namespace MOR::Host
