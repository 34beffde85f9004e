#include "plugin_file_check.h"

#include "libraries/entry_points.h"
#include "libraries/pe_exports.h"
#include "libraries/sdk_libraries.h"
#include "plugin_export_names.h"

#include <algorithm>
#include <string_view>

namespace Quellon::ZULDesktopSDK::Doctor {

namespace {

// How much of a file's start is looked at to tell text from other bytes.
constexpr std::size_t kLookedAtBytes = 64 * 1024;

bool Exports(const PeExportReading& reading, const char* name) {
    return std::find(reading.names.begin(), reading.names.end(), name) != reading.names.end();
}

// Whether the bytes are well-formed UTF-8 (a sequence cut off at the end of
// the bytes looked at counts as well formed) without control characters other
// than tab, line feed and carriage return.
bool LooksLikeText(const std::uint8_t* bytes, std::size_t size) {
    for (std::size_t i = 0; i < size;) {
        const std::uint8_t lead = bytes[i];
        std::size_t length = 1;
        if (lead < 0x80) {
            if (lead < 0x20 && lead != '\t' && lead != '\n' && lead != '\r') {
                return false;
            }
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
        } else {
            return false;
        }
        for (std::size_t k = 1; k < length && i + k < size; ++k) {
            if ((bytes[i + k] & 0xC0) != 0x80) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

FileContent ContentOf(const std::uint8_t* bytes, std::size_t size) {
    const std::size_t looked = std::min(size, kLookedAtBytes);
    if (!LooksLikeText(bytes, looked)) {
        return FileContent::Binary;
    }
    // A scenario may begin with comments.
    const std::string_view text(reinterpret_cast<const char*>(bytes), looked);
    std::size_t at = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (at < text.size()) {
        if (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r') {
            ++at;
        } else if (text.compare(at, 2, "//") == 0) {
            at = text.find('\n', at);
        } else if (text.compare(at, 2, "/*") == 0) {
            at = text.find("*/", at + 2);
            at = at == std::string_view::npos ? at : at + 2;
        } else {
            break;
        }
    }
    return at < text.size() && (text[at] == '{' || text[at] == '[') ? FileContent::JsonText : FileContent::Text;
}

}  // namespace

const char* ConnectExportName() { return kPluginConnectExport; }
const char* DisconnectExportName() { return kPluginDisconnectExport; }

PluginFileCheck CheckPluginBytes(const std::uint8_t* bytes, std::size_t size) {
    PluginFileCheck check;
    const PeExportReading exports = ReadPeExports(bytes, size);
    check.machine = exports.machine;
    if (!exports.valid) {
        check.kind = PluginFileKind::NotAnImage;
        check.problem = exports.problem;
        check.content = ContentOf(bytes, size);
        return check;
    }
    check.imports = ReadPeImports(bytes, size);
    check.connect = Exports(exports, ConnectExportName());
    check.disconnect = Exports(exports, DisconnectExportName());
    for (const SdkLibrary library : kSdkLibraries) {
        const SdkLibraryTraits& traits = TraitsOf(library);
        if (GivesMessageFunction(FindEntryPoints(exports.names, NamesWithSuffix(traits.suffix)))) {
            check.sdkLibrary = traits.file;
            break;
        }
    }
    if (!exports.isDll) {
        check.kind = PluginFileKind::Program;
    } else if (exports.machine != kMachineAmd64) {
        check.kind = PluginFileKind::OtherMachine;
    } else if (!check.connect || !check.disconnect) {
        check.kind = PluginFileKind::NotThePlugin;
    } else {
        check.kind = PluginFileKind::Plugin;
    }
    return check;
}

}  // namespace Quellon::ZULDesktopSDK::Doctor
