#include "support/file_race.h"

#include "base/unique_handle.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

namespace TestSupport {

namespace {

// The whole file as a reader finds it; "<no file: error>" when it cannot open it.
std::string ReadAsAReader(const std::wstring& file) {
    Quellon::ZULDesktopSDK::UniqueFile handle(CreateFileW(file.c_str(), GENERIC_READ,
                                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle) {
        return "<no file: error " + std::to_string(GetLastError()) + ">";
    }
    std::string content;
    char buffer[64 * 1024];
    DWORD read = 0;
    while (ReadFile(handle.get(), buffer, sizeof buffer, &read, nullptr) && read > 0) {
        content.append(buffer, read);
    }
    return content;
}

std::string Describe(const std::string& content) {
    if (content.rfind("<no file", 0) == 0) {
        return content;
    }
    const std::size_t line = content.find('\n');
    return std::to_string(content.size()) + " bytes, first line \"" +
           content.substr(0, std::min<std::size_t>(line, 60)) + "\"";
}

}  // namespace

FileRaceOutcome RaceOnFile(const std::wstring& file, const std::vector<std::function<bool()>>& writers, int reads,
                           const std::vector<std::string>& allowed) {
    FileRaceOutcome outcome;
    outcome.writes.assign(writers.size(), 0);
    std::atomic<bool> reading{true};
    std::vector<std::thread> threads;
    for (std::size_t w = 0; w < writers.size(); ++w) {
        threads.emplace_back([&, w] {
            while (reading) {
                if (writers[w]()) {
                    ++outcome.writes[w];
                }
            }
        });
    }
    const auto look = [&] {
        const std::string content = ReadAsAReader(file);
        ++outcome.reads;
        if (std::find(allowed.begin(), allowed.end(), content) == allowed.end()) {
            ++outcome.torn;
            if (outcome.seen.size() < 5) {
                outcome.seen.push_back(Describe(content));
            }
        }
    };
    while (outcome.reads < reads) {
        look();
        // A file that a reader holds open cannot be replaced (on Windows, and
        // under Wine): the writers need moments without one.
        Sleep(1);
    }
    reading = false;
    for (std::thread& thread : threads) {
        thread.join();
    }
    look();
    return outcome;
}

std::string RaceContent(const std::string& tag, std::size_t bytes) {
    std::string content;
    content.reserve(bytes + 64);
    char line[64];
    for (int number = 0; content.size() < bytes; ++number) {
        std::snprintf(line, sizeof line, "%s line %07d\n", tag.c_str(), number);
        content += line;
    }
    content.resize(bytes);
    return content;
}

}  // namespace TestSupport
