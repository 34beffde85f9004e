// zul-doctor.exe: explains which copy of each SDK library a plug-in would
// load in a host, and why, by running the plug-in's own location code with
// the plug-in's and the host's folders. See UsageText for the command line
// and the exit statuses.
#include "base/windows_first.h"

#include "console_output.h"
#include "diagnosis.h"
#include "doctor_arguments.h"
#include "doctor_json.h"
#include "doctor_report.h"
#include "plugin_texts.h"
#include "json/json_text.h"
#include "json/text_conversion.h"
#include "storage/data_folders.h"
#include "storage/path_helpers.h"
#include "storage/path_queries.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Quellon::ZULDesktopSDK;
using namespace Quellon::ZULDesktopSDK::Doctor;

int UsageError(const std::string& message) {
    // Nothing else can be told when even the error stream fails.
    static_cast<void>(WriteOutput(OutputStream::Error, "zul-doctor: " + message + "\n" + UsageText()));
    return kUsageError;
}

bool IsFile(const std::wstring& path) { return PathExists(path) && !IsFolder(path); }

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::vector<std::wstring> arguments(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
    const DoctorArguments parsed = ParseDoctorArguments(arguments);
    if (parsed.help) {
        return WriteOutput(OutputStream::Standard, UsageText()) ? 0 : kUsageError;
    }
    if (parsed.version) {
        return WriteOutput(OutputStream::Standard, VersionText()) ? 0 : kUsageError;
    }
    if (!parsed.error.empty()) {
        return UsageError(parsed.error);
    }
    // The host defaults to this program, as the plug-in would see it inside it.
    const std::wstring host = parsed.hostFile.empty() ? ModuleFilePath(nullptr, false) : parsed.hostFile;
    const DoctorSubject subject = MakeSubject(parsed.pluginFile, host);
    PluginDiagnosis plugin = DiagnosePlugin(subject.pluginFile, subject.pluginFolder, subject.hostFolder);
    if (plugin.file.kind == PluginFileKind::Missing || plugin.file.kind == PluginFileKind::Folder) {
        if (parsed.json) {
            // A program that reads the report gets its one document, with the status.
            Diagnosis nothing;
            nothing.subject = subject;
            nothing.plugin = std::move(plugin);
            // The status says it even when the document cannot be written.
            static_cast<void>(WriteOutput(OutputStream::Standard, ToJsonText(DiagnosisJson(nothing)) + "\n"));
            return kUsageError;
        }
        return UsageError("no plug-in file: " + WideToUtf8(subject.pluginFile) + " " +
                          PluginFileDescription(plugin.file));
    }
    if (!IsFile(subject.hostFile)) {
        return UsageError("no host file " + WideToUtf8(subject.hostFile));
    }
    const Diagnosis diagnosis = Diagnose(subject, std::move(plugin), parsed.writeProbe);
    const std::string text = parsed.json ? ToJsonText(DiagnosisJson(diagnosis)) + "\n" : TextReport(diagnosis);
    if (!WriteOutput(OutputStream::Standard, text)) {
        return kUsageError;
    }
    return ExitStatusOf(diagnosis);
}
