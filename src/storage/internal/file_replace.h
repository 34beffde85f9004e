// Putting one file in the place of another in a single step, so that no
// failure can leave the destination without its old content, and the
// temporary file through which a safe write or copy reaches it.
#pragma once

#include "base/unique_handle.h"

#include <string>

namespace Quellon::ZULDesktopSDK {

// Moves the file src to dst, replacing an existing file dst in the same
// MoveFileExW step (across volumes too). A read-only dst is made normal and
// the move tried once more. On success dst gets the default access. False
// leaves dst as it was.
[[nodiscard]] bool ReplaceFileInOneStep(const std::wstring& src, const std::wstring& dst);

// The suffix of a temporary file when the caller names none; the readers and
// cleaners of the SDK's files may know it.
constexpr wchar_t kDefaultTempSuffix[] = L".saving";

// The temporary file for target: target + suffix, as plain text; an empty
// suffix means kDefaultTempSuffix. suffix must not be null.
[[nodiscard]] std::wstring TempFilePath(const std::wstring& target, const wchar_t* suffix);

// Creates the temporary file path for writing, always as a new file, never an
// existing one and never one where a link points (CREATE_NEW, and a link at
// path is not followed): a leftover of that name that no writer holds open,
// as a crash leaves it, is removed first (RemoveLeftoverFile: a link as a
// link). While the handle lives, a second writer of the same name fails
// instead of writing into it or removing it (the sharing admits readers and
// deletion, not writers). Empty on failure: a file that a writer holds open,
// a folder, or a link that the platform would follow to remove it is left
// alone then.
[[nodiscard]] UniqueFile CreateTempFile(const std::wstring& path);

// Puts the temporary file path, open as file (CreateTempFile), in target's
// place: flushes it to the disk (so that a power cut after the replace cannot
// leave target empty or cut short), applies the default access to it,
// replaces target in one step (ReplaceFileInOneStep) and only then closes it,
// so that no other writer can open the temporary between the write and the
// replace. True when all of that succeeded. When the flush or the replace
// fails, the temporary is deleted and target keeps what it held. file is
// empty afterwards.
[[nodiscard]] bool CommitTempFile(UniqueFile& file, const std::wstring& path, const std::wstring& target);

// Deletes the temporary file path while file (CreateTempFile) still holds it,
// so that the name is still this writer's file; then closes it. file is empty
// afterwards.
void DiscardTempFile(UniqueFile& file, const std::wstring& path);

}  // namespace Quellon::ZULDesktopSDK
