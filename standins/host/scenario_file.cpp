#include "base/windows_first.h"

#include "scenario_file.h"

#include "texts.h"

#include "base/unique_handle.h"

#include <rapidjson/error/en.h>

namespace MOR::Host {

namespace {

[[nodiscard]] bool ReadWholeFile(const std::wstring& path, std::string& content) {
    Quellon::ZULDesktopSDK::UniqueFile file(
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart > (64 << 20)) return false;
    content.resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    return content.empty() ||
           (ReadFile(file.get(), content.data(), static_cast<DWORD>(content.size()), &read, nullptr) &&
            read == content.size());
}

}  // namespace

bool ReadScenario(const std::wstring& path, rapidjson::Document& scenario, std::string& error) {
    std::string content;
    if (!ReadWholeFile(path, content)) {
        error = "cannot read the scenario " + Narrow(path);
        return false;
    }
    scenario.Parse<rapidjson::kParseCommentsFlag | rapidjson::kParseTrailingCommasFlag>(content.c_str(),
                                                                                          content.size());
    if (scenario.HasParseError() || !scenario.IsObject() || !scenario.HasMember("steps") ||
        !scenario["steps"].IsArray()) {
        error = std::string("the scenario is not an object with a \"steps\" array (") +
                (scenario.HasParseError() ? rapidjson::GetParseError_En(scenario.GetParseError()) : "wrong shape") +
                " at offset " + std::to_string(scenario.HasParseError() ? scenario.GetErrorOffset() : 0) + ")";
        return false;
    }
    if (scenario.HasMember("description") && !scenario["description"].IsString()) {
        error = "the scenario's \"description\" is not a string";
        return false;
    }
    if (scenario.HasMember("sdkScript") && !scenario["sdkScript"].IsObject()) {
        error = "the scenario's \"sdkScript\" is not an object";
        return false;
    }
    return true;
}

}  // namespace MOR::Host
