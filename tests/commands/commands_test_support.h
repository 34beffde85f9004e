// Test support for the command functions: CommandSenders whose three
// libraries are test functions behind real MessageSenders, so that every
// request goes through the real envelope (JSON text out, answer parsed, code
// read), preceded by what the registry's senders do first (the version stamp,
// a load that may fail).
#pragma once

#include "../json/json_test_support.h"
#include "commands/command_senders.h"
#include "json/json_text.h"
#include "json/json_value.h"
#include "libraries/message_sender.h"
#include "libraries/sdk_api_version.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace CommandsTestSupport {

using namespace Quellon::ZULDesktopSDK;
using JsonTestSupport::Compact;
using JsonTestSupport::Parsed;

inline const char* LibraryName(SdkLibrary library) {
    switch (library) {
        case SdkLibrary::Core: return "core";
        case SdkLibrary::Ui: return "UI";
        case SdkLibrary::Beacon: return "beacon";
    }
    return "?";
}

// What one library received: the command and the request text as sent.
struct Exchange {
    SdkLibrary library;
    std::string command;
    std::string request;

    bool operator==(const Exchange& other) const {
        return library == other.library && command == other.command && request == other.request;
    }
};

inline std::ostream& operator<<(std::ostream& out, const Exchange& exchange) {
    return out << LibraryName(exchange.library) << " " << exchange.command << " [" << exchange.request << "]";
}

// An expected exchange, with the request in compact form ("" for the empty text).
inline Exchange Sent(SdkLibrary library, const std::string& command, const std::string& compactRequest) {
    return Exchange{library, command, compactRequest};
}

class FakeSenders final : public CommandSenders {
public:
    // The default answer of every command without one of its own.
    static constexpr const char* kSuccess = R"({"_returnCode": 0})";

    struct Library {
        int loadCode = 0;                 // not 0: every LoadAndSend returns it, nothing is sent
        bool hasProcessFunction = true;   // false: the sender has no message function (code 8)
        bool loaded = false;              // what HasMessageFunction answers; a send sets it
    };

    FakeSenders() { current_ = this; }
    ~FakeSenders() override { current_ = nullptr; }
    FakeSenders(const FakeSenders&) = delete;
    FakeSenders& operator=(const FakeSenders&) = delete;

    Library& Of(SdkLibrary library) { return libraries_[static_cast<std::size_t>(library)]; }
    void FailLoading(int code) {
        for (Library& library : libraries_) {
            library.loadCode = code;
        }
    }
    void RemoveProcessFunctions() {
        for (Library& library : libraries_) {
            library.hasProcessFunction = false;
        }
    }

    // The answer to command; nullopt: the library returns a null pointer.
    void Answer(const std::string& command, std::optional<std::string> text) { answers_[command] = std::move(text); }

    // Every request text a library received, in order, with compact requests.
    std::vector<Exchange> CompactExchanges() const {
        std::vector<Exchange> compact;
        for (const Exchange& exchange : exchanges_) {
            compact.push_back(Exchange{exchange.library, exchange.command,
                                       exchange.request.empty() ? "" : Compact(Parsed(exchange.request))});
        }
        return compact;
    }
    // The request texts exactly as sent.
    const std::vector<Exchange>& Exchanges() const { return exchanges_; }
    // Every sender taken, by LoadAndSend or HasMessageFunction, in order.
    const std::vector<SdkLibrary>& Taken() const { return taken_; }
    // Answers handed out that were not given back to the free function.
    int Unfreed() const { return handedOut_ - freed_; }

    int LoadAndSend(SdkLibrary library, const std::string& command, JsonValue& request, JsonValue& answer) override {
        taken_.push_back(library);
        // The registry's senders stamp the request before they load anything.
        StampSdkApiVersion(request);
        Library& state = Of(library);
        if (state.loadCode != 0) {
            return state.loadCode;
        }
        state.loaded = true;
        sendingTo_ = library;
        MessageSender sender(state.hasProcessFunction ? &Process : nullptr, &Free);
        return sender.SendMessage(command, request, answer);
    }

    bool HasMessageFunction(SdkLibrary library) override {
        taken_.push_back(library);
        return Of(library).loaded;
    }

private:
    static const char* Process(const char* command, const char* request) {
        FakeSenders& self = *current_;
        self.exchanges_.push_back(Exchange{self.sendingTo_, command, request});
        const auto found = self.answers_.find(command);
        ++self.handedOut_;
        if (found == self.answers_.end()) {
            return kSuccess;
        }
        return found->second.has_value() ? found->second->c_str() : nullptr;
    }
    static void Free(const char*) { ++current_->freed_; }

    static inline FakeSenders* current_ = nullptr;
    std::array<Library, 3> libraries_{};
    std::map<std::string, std::optional<std::string>> answers_;
    std::vector<Exchange> exchanges_;
    std::vector<SdkLibrary> taken_;
    SdkLibrary sendingTo_ = SdkLibrary::Core;
    int handedOut_ = 0;
    int freed_ = 0;
};

// Texts for outcomes: a handle's text in quotes or null; a value compact or none.
inline std::string Shown(const SdkString& text) { return text.IsNull() ? "null" : "\"" + text.ToStdString() + "\""; }
inline std::string Shown(const JsonValue& value) { return value.IsNull() ? "none" : Compact(value); }

// The pointer format written independently: 16 upper-case hexadecimal digits.
inline std::string HexAddress(std::uint64_t address) {
    char text[17];
    std::snprintf(text, sizeof(text), "%016llX", static_cast<unsigned long long>(address));
    return text;
}
inline std::string HexAddress(const void* pointer) {
    return HexAddress(static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(pointer)));
}

}  // namespace CommandsTestSupport
