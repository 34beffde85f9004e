// Test helpers: compact JSON text for readable expectations, and parsing a literal.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#ifdef _WIN32
#include "base/windows_first.h"
#else
#include <pthread.h>
#endif

#include "json/json_text.h"
#include "json/json_value.h"

namespace JsonTestSupport {

// The JSON text of value without the writer's indentation and line breaks.
inline std::string Compact(const Quellon::ZULDesktopSDK::JsonValue& value) {
    const std::string text = Quellon::ZULDesktopSDK::ToJsonText(value);
    std::string compact;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            compact.push_back(c);
            if (c == '\\' && i + 1 < text.size()) {
                compact.push_back(text[++i]);
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
            compact.push_back(c);
        } else if (c != ' ' && c != '\n') {
            compact.push_back(c);
        }
    }
    return compact;
}

// The value of a JSON literal that the test knows to be valid.
inline Quellon::ZULDesktopSDK::JsonValue Parsed(const std::string& text) {
    Quellon::ZULDesktopSDK::JsonValue value;
    if (!Quellon::ZULDesktopSDK::ParseJsonText(Quellon::ZULDesktopSDK::SdkString::FromStdString(text), value)) {
        ADD_FAILURE() << "not valid JSON: " << text;
    }
    return value;
}

// Runs work on a new thread whose stack holds stackBytes; false when the
// thread could not be started. A walk that recursed per level would overflow it.
[[nodiscard]] inline bool RunOnSmallStack(std::size_t stackBytes, std::function<void()> work) {
#ifdef _WIN32
    const auto run = [](void* argument) -> DWORD {
        (*static_cast<std::function<void()>*>(argument))();
        return 0;
    };
    HANDLE thread = CreateThread(nullptr, stackBytes, run, &work, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (thread == nullptr) {
        return false;
    }
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    return true;
#else
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, stackBytes);
    pthread_t thread;
    const auto run = [](void* argument) -> void* {
        (*static_cast<std::function<void()>*>(argument))();
        return nullptr;
    };
    const bool started = pthread_create(&thread, &attributes, run, &work) == 0;
    pthread_attr_destroy(&attributes);
    if (started) {
        pthread_join(thread, nullptr);
    }
    return started;
#endif
}

}  // namespace JsonTestSupport
