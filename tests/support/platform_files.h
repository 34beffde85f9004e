// File and folder calls for the Windows tests, made on the platform directly
// (never through the code under test), so that what a test sets up or checks
// does not lean on what it tests.
#pragma once

#include "base/windows_first.h"

#include <string>

namespace TestSupport {

// True when a file or folder of that path exists.
bool Exists(const std::wstring& path);

// True when path is an existing folder.
bool IsFolderPath(const std::wstring& path);

// The whole content of a file; "<missing>" when it cannot be opened.
std::string ReadFileText(const std::wstring& path);

// The whole content of a file; empty when it cannot be opened.
std::string ReadFileBytes(const std::wstring& path);

// Makes or truncates the file in place and writes content into it; a failure
// shows only in what the test then reads.
void WriteFileText(const std::wstring& path, const std::string& content);

// Replaces the file's content in one step (a temporary file moved over it), so
// that a reader never sees half of it. False when any step failed.
[[nodiscard]] bool WriteFileBytes(const std::wstring& path, const std::string& content);

// Creates one folder whose parent exists; a failure shows in what follows.
void MakeFolder(const std::wstring& path);

// Creates folder and its missing parents; a failure shows in what follows.
void MakeFolders(const std::wstring& folder);

// Removes the file or the folder with everything in it, read-only files too,
// if there is one; what cannot be removed stays.
void RemoveTree(const std::wstring& path);

// Copies a file into folder (created as needed) under name, and fails the
// test when the copy fails; the copy's path either way.
std::wstring CopyInto(const std::wstring& source, const std::wstring& folder, const std::wstring& name);

// The folder of the test program, which is also the host folder and this
// module's folder of every in-process search.
std::wstring TestProgramFolder();

}  // namespace TestSupport
