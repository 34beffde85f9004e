#include "support/probe_program.h"

namespace TestSupport {

int EndProbe(const std::wstring& ending, HMODULE plugin, int status) {
    if (ending == L"exit") {
        ExitProcess(static_cast<UINT>(status));
    }
    if (ending == L"free") {
        FreeLibrary(plugin);
    }
    return status;
}

}  // namespace TestSupport
