// Putting one file in the place of another in a single step, so that no
// failure can leave the destination without its old content.
#pragma once

#include <string>

namespace Quellon::ZULDesktopSDK {

// Moves the file src to dst, replacing an existing file dst in the same
// MoveFileExW step (across volumes too). A read-only dst is made normal and
// the move tried once more. On success dst gets the default access. False
// leaves dst as it was.
[[nodiscard]] bool ReplaceFileInOneStep(const std::wstring& src, const std::wstring& dst);

}  // namespace Quellon::ZULDesktopSDK
