// The verdict on the plug-in from its file check and the lookups of its
// imports, and the words the report gives it.
#include "plugin_diagnosis.h"
#include "plugin_texts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using namespace Quellon::ZULDesktopSDK::Doctor;

// Makes file-check results in memory and runs them through JudgePlugin over a pretended disk, so
// verdicts are tested without a real DLL or system folder. PluginImporting gives a check with both
// exports, the x64 machine and a readable import table, so the list of imports decides the verdict
// unless a test changes another field. Judge adds the search order kOrder and the set of paths
// that count as existing files. Each test then looks at the resulting PluginDiagnosis both through
// the predicates and through the words made from it, so that the two cannot drift apart.
PluginFileCheck PluginImporting(std::vector<std::string> libraries) {
    PluginFileCheck file;
    file.kind = PluginFileKind::Plugin;
    file.machine = 0x8664;
    file.connect = true;
    file.disconnect = true;
    file.imports.valid = true;
    file.imports.libraries = std::move(libraries);
    return file;
}

// C:\plugins is not among the folders given here, which is why a DLL that lies only beside the
// plug-in stays a missing import.
const std::vector<SearchFolder> kOrder = HostSearchOrder(L"C:\\host", L"C:\\Windows\\system32", L"C:\\Windows", L"");

// A path absent from files is a file that does not exist. The set compares exactly, so a test must
// spell folder, backslash and library name just as the lookup joins them, case included.
PluginDiagnosis Judge(PluginFileCheck file, const std::set<std::wstring>& files) {
    return JudgePlugin(std::move(file), kOrder, L"C:\\plugins",
                       [&](const std::wstring& path) { return files.count(path) != 0; });
}

TEST(PluginDiagnosis, APluginLoadsOnlyWhenEveryImportIsFound) {
    const std::set<std::wstring> system = {L"C:\\Windows\\system32\\KERNEL32.dll"};
    const PluginDiagnosis loads = Judge(PluginImporting({"KERNEL32.dll", "mor_api-i.dll"}), system);
    EXPECT_FALSE(PluginLoads(loads)) << "mor_api-i.dll is nowhere";
    ASSERT_EQ(MissingImports(loads).size(), 1u);
    EXPECT_EQ(MissingImports(loads).front()->library, "mor_api-i.dll");
    const std::string verdict = PluginVerdictText(loads);
    // rfind with position 0 can match only at the start, so this fixes how the verdict begins and
    // leaves its end free.
    EXPECT_EQ(verdict.rfind("cannot load: Windows does not find mor_api-i.dll, which it imports; put it beside the "
                            "host's program",
                            0),
              0u)
        << verdict;
    EXPECT_EQ(verdict.find("not beside the plug-in"), std::string::npos) << verdict;

    // The missing DLL now lies in the plug-in's folder. The plug-in still does not load, but the
    // verdict must mention that copy, which it must not do above, where there is none.
    const PluginDiagnosis besidePlugin = Judge(PluginImporting({"KERNEL32.dll", "mor_api-i.dll"}),
                                               {L"C:\\Windows\\system32\\KERNEL32.dll", L"C:\\plugins\\mor_api-i.dll"});
    EXPECT_FALSE(PluginLoads(besidePlugin)) << "the loader does not look beside the plug-in";
    EXPECT_NE(PluginVerdictText(besidePlugin).find(", not beside the plug-in"), std::string::npos);
    // The lookups keep the order of the import list: KERNEL32.dll is at 0, mor_api-i.dll at 1.
    EXPECT_NE(ImportLookupText(besidePlugin.imports[1]).find("the copy beside the plug-in, C:\\plugins\\mor_api-i.dll"),
              std::string::npos);

    // A found import between two missing ones: just a.dll and b.dll are named, in import order,
    // and "put it" becomes "put them".
    const PluginDiagnosis two = Judge(PluginImporting({"a.dll", "KERNEL32.dll", "b.dll"}), system);
    EXPECT_NE(PluginVerdictText(two).find("does not find a.dll, b.dll, which it imports; put them"), std::string::npos)
        << PluginVerdictText(two);

    const PluginDiagnosis found =
        Judge(PluginImporting({"KERNEL32.dll", "mor_api-i.dll"}),
              {L"C:\\Windows\\system32\\KERNEL32.dll", L"C:\\host\\mor_api-i.dll"});
    EXPECT_TRUE(PluginLoads(found));
    EXPECT_EQ(PluginVerdictText(found), "loads: every DLL it imports is where the loader looks for the host");
    EXPECT_EQ(ImportLookupText(found.imports[1]), "mor_api-i.dll: C:\\host\\mor_api-i.dll (the host's folder)");
    EXPECT_TRUE(PluginLoads(Judge(PluginImporting({}), {}))) << "a plug-in that imports nothing loads";
}

// With an empty list no import is missing, so the plug-in would pass as loading if the valid flag
// were not looked at as well.
TEST(PluginDiagnosis, APluginWhoseImportTableCannotBeReadDoesNotLoad) {
    PluginFileCheck file = PluginImporting({});
    file.imports.valid = false;
    file.imports.problem = "the import table lies outside the file";
    const PluginDiagnosis plugin = Judge(file, {});
    EXPECT_TRUE(IsThePlugin(plugin));
    EXPECT_FALSE(PluginLoads(plugin));
    EXPECT_NE(PluginVerdictText(plugin).find("its import table cannot be read (the import table lies outside the file)"),
              std::string::npos);
}

TEST(PluginDiagnosis, AFileThatIsNoPluginIsSaidToBeWithWhatToDo) {
    const auto of = [](PluginFileKind kind, FileContent content = FileContent::Binary, const char* sdkLibrary = "") {
        PluginFileCheck file;
        file.kind = kind;
        file.content = content;
        file.machine = 0x14C;
        // NotThePlugin alone lacks Connect. The other kinds keep both exports, so they must be
        // refused for their kind.
        file.connect = kind == PluginFileKind::NotThePlugin ? false : true;
        file.disconnect = true;
        file.sdkLibrary = sdkLibrary;
        file.problem = "no PE signature";
        file.imports.valid = true;
        // This import exists in C:\host in the loop below, so an empty lookup list there comes
        // from the kind of the file and not from a failed search.
        file.imports.libraries = {"mor_api-i.dll"};
        return file;
    };
    const struct {
        PluginFileCheck file;
        const char* word;
        const char* says;
    } cases[] = {
        {of(PluginFileKind::Missing), "missing", "does not exist: check the path given for the plug-in's DLL"},
        {of(PluginFileKind::Folder), "folder", "is a folder, not the plug-in's DLL"},
        {of(PluginFileKind::NotAnImage, FileContent::JsonText), "notAnImage",
         "is no Windows DLL but a JSON text, perhaps a scenario: zul-doctor takes the plug-in's DLL"},
        {of(PluginFileKind::NotAnImage, FileContent::Text), "notAnImage", "is no Windows DLL but a text"},
        {of(PluginFileKind::NotAnImage), "notAnImage", "is no Windows DLL (no PE signature)"},
        {of(PluginFileKind::Program), "program", "is a Windows program, not a DLL (the host, perhaps)"},
        {of(PluginFileKind::OtherMachine), "otherMachine", "another machine (0x014C) than x64"},
        {of(PluginFileKind::NotThePlugin, FileContent::Binary, "ZulSDKCore.dll"), "notThePlugin",
         "is the SDK library ZulSDKCore.dll, not the plug-in: it does not export "
         "?Connect@ZULConnection@MOR@@SA?AW4ZULConnectionStatusEnum@2@_NAEBVUTF8String@2@1@Z;"},
        {of(PluginFileKind::NotThePlugin), "notThePlugin",
         "is a 64-bit DLL but not the plug-in: it does not export ?Connect@"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        const PluginDiagnosis plugin = Judge(c.file, {L"C:\\host\\mor_api-i.dll"});
        EXPECT_FALSE(IsThePlugin(plugin));
        EXPECT_FALSE(PluginLoads(plugin));
        EXPECT_TRUE(plugin.imports.empty()) << "a file that is no plug-in has its imports left alone";
        EXPECT_EQ(PluginFileKindWord(c.file.kind), std::string(c.word));
        EXPECT_NE(PluginFileDescription(c.file).find(c.says), std::string::npos) << PluginFileDescription(c.file);
        EXPECT_EQ(PluginVerdictText(plugin), "not a plug-in: the file " + PluginFileDescription(c.file));
    }
}

}  // namespace
