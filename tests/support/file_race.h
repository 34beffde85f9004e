// Writers racing on one file while a reader reads it in a loop, for the tests
// of writes that other programs must only ever see whole.
#pragma once

#include "base/windows_first.h"

#include <functional>
#include <string>
#include <vector>

namespace TestSupport {

// What the reader of a race saw.
struct FileRaceOutcome {
    int reads = 0;                  // reads of the file, whatever they found
    std::vector<int> writes;        // per writer: the writes that reported success
    int torn = 0;                   // reads that found none of the whole contents, or no file
    std::vector<std::string> seen;  // the first few of those, described
};

// Runs each writer over and over on a thread of its own while this thread
// reads file reads times (with every sharing, as another program may, and a
// millisecond's pause after each read, since a file held open cannot be
// replaced), comparing each content with the whole contents allowed; then
// lets the writers finish the write they are in and reads once more.
FileRaceOutcome RaceOnFile(const std::wstring& file, const std::vector<std::function<bool()>>& writers, int reads,
                           const std::vector<std::string>& allowed);

// A content of bytes bytes that no cut of another such content equals: lines
// that each carry their number and the tag.
std::string RaceContent(const std::string& tag, std::size_t bytes);

}  // namespace TestSupport
