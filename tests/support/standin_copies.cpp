#include "support/standin_copies.h"

#include "support/platform_files.h"
#include "zul_sdk_standin_layout.h"

namespace TestSupport {

std::vector<std::wstring> StandInVersions() { return {ZUL_SDK_STANDIN_VERSION_LIST}; }

std::wstring StandInPath(const std::wstring& variant, const std::wstring& version, const std::wstring& library) {
    return std::wstring(ZUL_SDK_STANDIN_ROOT) + L"\\" + variant + L"\\" + version + L"\\" + library + L".dll";
}

std::wstring SignedCopyPath(const std::wstring& signingCase, const std::wstring& version, const std::wstring& library) {
    return StandInPath(L"signed\\" + signingCase, version, library);
}

std::uint64_t PackedVersion(const std::wstring& dotted) {
    std::uint64_t packed = 0;
    std::size_t start = 0;
    for (int part = 0; part < 4; ++part) {
        const std::size_t end = dotted.find(L'.', start);
        packed = (packed << 16) | (std::stoul(dotted.substr(start, end - start)) & 0xFFFF);
        start = end + 1;
    }
    return packed;
}

std::wstring PlaceStandIn(const std::wstring& folder, const std::wstring& version, const std::wstring& variant,
                          const std::wstring& library) {
    return CopyInto(StandInPath(variant, version, library), folder, library + L".dll");
}

std::wstring PlaceSignedCopy(const std::wstring& folder, const std::wstring& signingCase, const std::wstring& version,
                             const std::wstring& library) {
    return CopyInto(SignedCopyPath(signingCase, version, library), folder, library + L".dll");
}

std::wstring PlaceZulDep(const std::wstring& folder, bool refusing) {
    const std::wstring built =
        std::wstring(ZUL_SDK_STANDIN_ROOT) + (refusing ? L"\\zuldep-refusing" : L"\\zuldep") + L"\\zuldep.dll";
    return CopyInto(built, folder, L"zuldep.dll");
}

bool FreeLeftLoaded(const std::wstring& path) {
    const HMODULE module = GetModuleHandleW(path.c_str());
    if (module == nullptr) {
        return false;
    }
    FreeLibrary(module);
    return true;
}

}  // namespace TestSupport
