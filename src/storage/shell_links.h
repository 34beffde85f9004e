// Shell shortcut files and directory symbolic links.
#pragma once

#include <string>

namespace Quellon::ZULDesktopSDK {

// Writes a shortcut file linkFile that points to target. The optional parts
// are set only when given: arguments non-null; description, workingFolder and
// iconFile non-empty; showCommand above 0; iconIndex 0 or more (with iconFile).
// False for an empty target or linkFile (COM is not touched then) or when the
// link cannot be made or saved. Initialises COM on the calling thread only
// when it was not, and undoes that before returning.
[[nodiscard]] bool CreateShortcut(const std::wstring& target, const std::wstring& linkFile, const wchar_t* arguments,
                                  const wchar_t* description, int showCommand, const wchar_t* workingFolder,
                                  const wchar_t* iconFile, int iconIndex);

// Creates a directory symbolic link at link that points to target (also
// without the privilege, where the system allows that). True on success.
[[nodiscard]] bool CreateFolderLink(const std::wstring& target, const std::wstring& link);

}  // namespace Quellon::ZULDesktopSDK
