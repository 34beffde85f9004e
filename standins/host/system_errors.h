// The words for a Windows call that failed, for the host's messages.
#pragma once

#include "base/windows_first.h"

#include <string>

namespace MOR::Host {

// "<what> failed with error <code> (<the system's text for it>)", the text
// left out when the system has none.
std::string FailureText(const std::string& what, DWORD code);

}  // namespace MOR::Host
