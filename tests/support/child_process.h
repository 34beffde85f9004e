// Child processes of a Windows test: probe programs, the tool under test and
// Linux programs. Each child inherits this process's environment, so the
// stand-ins' journal and script settings reach it.
#pragma once

#include "base/windows_first.h"

#include "base/unique_handle.h"

#include <string>
#include <vector>

namespace TestSupport {

// How a child starts besides its command line; the defaults are this process's.
struct ChildSettings {
    HANDLE token = nullptr;      // a primary token the child runs under (CreateProcessAsUserW)
    std::wstring currentFolder;  // the child's current folder
    std::wstring path;           // the child's PATH, in place of this process's
};

// Starts program with the command line "<program>" arguments. With output,
// the child's standard output and error go to that inheritable handle;
// without, the child inherits no handle. False when it could not start;
// process then stays empty, and it may stay empty for a Linux program under
// Wine, which has no process handle.
[[nodiscard]] bool CreateChildProcess(const std::wstring& program, const std::wstring& arguments, HANDLE output,
                                      Quellon::ZULDesktopSDK::UniqueHandle& process,
                                      const ChildSettings& settings = ChildSettings());

// CreateChildProcess for a program with a process handle: the handle, empty
// when the program could not start.
Quellon::ZULDesktopSDK::UniqueHandle StartProgram(const std::wstring& program, const std::wstring& arguments,
                                                  HANDLE output = nullptr,
                                                  const ChildSettings& settings = ChildSettings());

// Waits for the process at most timeoutMs and returns its exit code; on a
// timeout it ends the process and returns 0xFFFFFFFF.
DWORD ExitCodeOf(const Quellon::ZULDesktopSDK::UniqueHandle& process, DWORD timeoutMs = 60000);

// What one run of a program gave.
struct ProgramRun {
    DWORD exitCode = 0xFFFFFFFF;
    std::string output;  // standard output and error together
};

// Runs program with the arguments, its standard output and error going to
// outputFile, and waits at most a minute. Fails the test when the output file
// cannot be made or the program cannot start.
ProgramRun RunProgram(const std::wstring& program, const std::wstring& arguments, const std::wstring& outputFile,
                      const ChildSettings& settings = ChildSettings());

// What one run of a probe program gave: its exit code and the whole text of
// its result file ("" when it wrote none).
struct ProbeOutput {
    DWORD exitCode = 0xFFFFFFFF;
    std::string result;
};

// Deletes resultFile, runs program with the arguments (which name resultFile),
// waits at most a minute and reads resultFile. Fails the test with "the <what>
// did not start" when the program cannot start.
ProbeOutput RunProbeProgram(const std::wstring& program, const std::wstring& arguments,
                            const std::wstring& resultFile, const char* what,
                            const ChildSettings& settings = ChildSettings());

// The lines of text without their line breaks; a last line without one counts too.
std::vector<std::string> Lines(const std::string& text);

// Copies the file name from the test program's folder into folder (created as
// needed) under the same name; the copy's path. Fails the test when it cannot.
std::wstring CopyFromTestProgramFolder(const std::wstring& name, const std::wstring& folder);

}  // namespace TestSupport
