// The framework stand-in's record of the connector's calls, copied out for
// the connection tests (its texts stop being valid when the record is reset).
#pragma once

#include "mor/framework_standin.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace ConnectionTestSupport {

// A connector call with its texts copied out of the stand-in's record.
struct Call {
    MorStandInConnectorCallKind kind;
    bool flag;
    std::optional<std::string> first;
    std::optional<std::string> second;
    const void* factory;
    const void* sessionManager;
};

// Every call recorded since the last reset (from index from on), in order.
inline std::vector<Call> Calls(std::size_t from = 0) {
    std::vector<Call> calls;
    MorStandInConnectorCall call{};
    for (std::size_t i = from; MorStandInGetConnectorCall(i, &call); ++i) {
        const auto text = [](const char* t) { return t ? std::optional<std::string>(t) : std::nullopt; };
        calls.push_back({call.kind, call.flag, text(call.first), text(call.second), call.factory, call.sessionManager});
    }
    return calls;
}

// The kind of every call recorded since the last reset (from index from on), in order.
inline std::vector<MorStandInConnectorCallKind> Kinds(std::size_t from = 0) {
    std::vector<MorStandInConnectorCallKind> kinds;
    for (const Call& call : Calls(from)) {
        kinds.push_back(call.kind);
    }
    return kinds;
}

}  // namespace ConnectionTestSupport
