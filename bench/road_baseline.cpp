// The fair baseline's work (road_baseline.h), as a plug-in without facets, JSON
// tree, registry or senders would do it with the standard library and
// RapidJSON: the attributes in one vector of texts, ordered by name with a
// later pair replacing an earlier one, the request written with RapidJSON's
// writer, the library called, the answer parsed into a RapidJSON document.
#include "base/windows_first.h"

#include "road_baseline_binding.h"

#include <algorithm>
#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "json/internal/rapidjson_config.h"

namespace {

namespace rj = Quellon::ZULDesktopSDK::JsonDetail::rapidjson;
using Quellon::ZULDesktopSDK::FreeMessageFunction;
using Quellon::ZULDesktopSDK::ProcessMessageFunction;
using Quellon::ZULDesktopSDK::JsonDetail::Document;
using Quellon::ZULDesktopSDK::JsonDetail::TextWriter;

// Set before any event is delivered; read by every thread.
std::atomic<ProcessMessageFunction> boundProcess{nullptr};
std::atomic<FreeMessageFunction> boundFree{nullptr};

// UTF-8 of a NUL-terminated UTF-16 text, measured and then converted as the
// platform's converter does it; empty when it cannot be converted.
std::string Utf8(const wchar_t* text) {
    std::string converted;
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (bytes > 1) {
        converted.resize(static_cast<std::size_t>(bytes));
        const int written = WideCharToMultiByte(CP_UTF8, 0, text, -1, converted.data(), bytes, nullptr, nullptr);
        converted.resize(written > 0 ? static_cast<std::size_t>(written) - 1 : 0);
    }
    return converted;
}

using Attributes = std::vector<std::pair<std::string, std::string>>;

// Sets name to value: a name already there gets the new value.
void Put(Attributes& attributes, std::string name, std::string value) {
    for (auto& attribute : attributes) {
        if (attribute.first == name) {
            attribute.second = std::move(value);
            return;
        }
    }
    attributes.emplace_back(std::move(name), std::move(value));
}

void WriteString(TextWriter& writer, const char* text) {
    writer.String(text != nullptr ? text : "");
}

int Track(const RoadBaselineFields& fields, const char* componentName, const RoadBaselinePairs& pairs) {
    ProcessMessageFunction process = nullptr;
    FreeMessageFunction free = nullptr;
    if (!RoadBaselineBound(process, free)) {
        return -1;
    }

    Attributes attributes;
    attributes.reserve(pairs.count(pairs.context) + 2);
    if (fields.hostProductId != nullptr && fields.hostProductId[0] != '\0') {
        Put(attributes, "MOR.HostProductName", fields.hostProductId);
    }
    Put(attributes, "MOR.EventListener", "ZULWorkdataEventListener");
    for (std::size_t index = 0; index < pairs.count(pairs.context); ++index) {
        const wchar_t* name = nullptr;
        const wchar_t* value = nullptr;
        // A pair without a name is not sent.
        if (pairs.at(pairs.context, index, &name, &value) && name != nullptr && name[0] != L'\0') {
            Put(attributes, Utf8(name), value != nullptr ? Utf8(value) : std::string());
        }
    }
    std::sort(attributes.begin(), attributes.end());

    rj::StringBuffer request;
    TextWriter writer(request);
    writer.SetIndent(' ', 4);
    writer.StartObject();
    if (!fields.inProcess) {
        writer.Key("_moreData");
        writer.StartObject();
        writer.Key("hostSessionID");
        WriteString(writer, fields.hostSessionId);
        writer.EndObject();
    }
    writer.Key("_sdk_api_version");
    writer.String("5.3.4.0");
    writer.Key("component_attributes");
    writer.StartObject();
    for (const auto& attribute : attributes) {
        writer.Key(attribute.first.data(), static_cast<rj::SizeType>(attribute.first.size()));
        writer.String(attribute.second.data(), static_cast<rj::SizeType>(attribute.second.size()));
    }
    writer.EndObject();
    writer.Key("component_id");
    WriteString(writer, fields.componentId);
    writer.Key("component_name");
    WriteString(writer, componentName);
    writer.Key("component_type");
    writer.String("MOR.Component");
    writer.Key("facets");
    writer.StartArray();
    writer.String("component");
    writer.EndArray();
    writer.Key("scope");
    writer.String("C");
    writer.Key("session_id");
    WriteString(writer, fields.sessionId);
    writer.Key("type");
    writer.String("C");
    writer.EndObject();

    const char* answer = process("TrackEvent", request.GetString());
    const int code = RoadBaselineReturnCode(answer);
    free(answer);
    return code;
}

}  // namespace

int RoadBaselineReturnCode(const char* answer) {
    if (answer == nullptr) {
        return 2;
    }
    Document document;
    document.Parse(answer);
    if (!document.IsObject()) {
        return 2;
    }
    const auto member = document.FindMember("_returnCode");
    if (member == document.MemberEnd()) {
        return 2;
    }
    return member->value.IsNumber() ? static_cast<int>(member->value.GetDouble()) : 0;
}

void RoadBaselineBindLibrary(ProcessMessageFunction process, FreeMessageFunction free) {
    boundFree.store(free, std::memory_order_release);
    boundProcess.store(process, std::memory_order_release);
}

bool RoadBaselineBound(ProcessMessageFunction& process, FreeMessageFunction& free) {
    process = boundProcess.load(std::memory_order_acquire);
    free = boundFree.load(std::memory_order_acquire);
    if (process == nullptr || free == nullptr) {
        process = nullptr;
        free = nullptr;
        return false;
    }
    return true;
}

extern "C" int RoadBaselineTrack(const RoadBaselineFields* fields, const char* componentName,
                                 const RoadBaselinePairs* pairs) noexcept {
    try {
        return Track(*fields, componentName, *pairs);
    } catch (...) {
        return -1;  // out of memory: the event is dropped, as the plug-in drops it
    }
}
