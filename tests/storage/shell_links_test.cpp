#include "storage/shell_links.h"

#include <gtest/gtest.h>

#include "storage/file_system.h"
#include "storage_test_support.h"

#include <objbase.h>
#include <objidl.h>
#include <shlguid.h>
#include <shobjidl.h>

#include <thread>

namespace {

using namespace Quellon::ZULDesktopSDK;
using StorageTestSupport::ScratchFolder;
using TestSupport::Exists;

struct LinkContent {
    std::wstring path;
    std::wstring arguments;
    std::wstring description;
    std::wstring workingFolder;
    std::wstring iconFile;
    int iconIndex = -1;
    int showCommand = 0;
};

// Reads a shortcut back through the shell's own link object; COM must be
// initialised on the calling thread.
bool LoadLink(const std::wstring& linkFile, LinkContent& content) {
    UniqueComPtr<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(link.put())))) {
        return false;
    }
    UniqueComPtr<IPersistFile> file;
    if (FAILED(link.get()->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(file.put()))) ||
        FAILED(file.get()->Load(linkFile.c_str(), STGM_READ))) {
        return false;
    }
    wchar_t text[MAX_PATH] = {};
    link.get()->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH);
    content.path = text;
    text[0] = 0;
    link.get()->GetArguments(text, MAX_PATH);
    content.arguments = text;
    text[0] = 0;
    link.get()->GetDescription(text, MAX_PATH);
    content.description = text;
    text[0] = 0;
    link.get()->GetWorkingDirectory(text, MAX_PATH);
    content.workingFolder = text;
    text[0] = 0;
    link.get()->GetIconLocation(text, MAX_PATH, &content.iconIndex);
    content.iconFile = text;
    // Wine's Load does not restore the show command, so it is read from the
    // file's header (ShowCommand, 4 bytes at offset 60 of the link format).
    const std::string bytes = TestSupport::ReadFileText(linkFile);
    if (bytes.size() >= 64) {
        content.showCommand = static_cast<unsigned char>(bytes[60]) | static_cast<unsigned char>(bytes[61]) << 8;
    }
    return true;
}

// True when COM was not initialised on this thread (and leaves it so).
bool ComIsUninitialised() {
    const HRESULT result = CoInitialize(nullptr);
    if (SUCCEEDED(result)) {
        CoUninitialize();
    }
    return result == S_OK;
}

template <typename Body>
void OnFreshThread(Body body) {
    std::thread thread(body);
    thread.join();
}

class ShellLinks : public ::testing::Test {
protected:
    ScratchFolder scratch;
    const std::wstring target = scratch / L"target.exe";
    const std::wstring linkFile = scratch / L"target.lnk";
    void SetUp() override { TestSupport::WriteFileText(target, "MZ"); }
};

TEST_F(ShellLinks, EmptyTargetOrLinkFileMakesNothing) {
    OnFreshThread([&] {
        EXPECT_FALSE(CreateShortcut(L"", linkFile, nullptr, nullptr, 0, nullptr, nullptr, 0));
        EXPECT_FALSE(CreateShortcut(target, L"", nullptr, nullptr, 0, nullptr, nullptr, 0));
        EXPECT_TRUE(ComIsUninitialised());
    });
    EXPECT_FALSE(Exists(linkFile));
}

TEST_F(ShellLinks, ShortcutOnAThreadWithoutComInitialisesAndUndoesIt) {
    OnFreshThread([&] {
        ASSERT_TRUE(CreateShortcut(target, linkFile, L"--run \"x y\"", L"A test link", SW_SHOWMAXIMIZED,
                                   scratch.Path().c_str(), target.c_str(), 2));
        EXPECT_TRUE(ComIsUninitialised()) << "the call balanced its own CoInitialize";
    });
    ASSERT_TRUE(Exists(linkFile));
    OnFreshThread([&] {
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        LinkContent content;
        EXPECT_TRUE(LoadLink(linkFile, content));
        EXPECT_EQ(content.path, target);
        EXPECT_EQ(content.arguments, L"--run \"x y\"");
        EXPECT_EQ(content.description, L"A test link");
        EXPECT_EQ(content.workingFolder, scratch.Path());
        EXPECT_EQ(content.iconFile, target);
        EXPECT_EQ(content.iconIndex, 2);
        EXPECT_EQ(content.showCommand, SW_SHOWMAXIMIZED);
        CoUninitialize();
    });
}

TEST_F(ShellLinks, ShortcutOnAThreadWithComLeavesItInitialised) {
    OnFreshThread([&] {
        ASSERT_EQ(CoInitialize(nullptr), S_OK);
        EXPECT_TRUE(CreateShortcut(target, linkFile, nullptr, L"", 0, L"", nullptr, 5));
        EXPECT_EQ(CoInitialize(nullptr), S_FALSE) << "still initialised: the call did not uninitialise it";
        CoUninitialize();
        LinkContent content;
        EXPECT_TRUE(LoadLink(linkFile, content));
        EXPECT_EQ(content.path, target);
        EXPECT_EQ(content.arguments, L"");
        EXPECT_EQ(content.description, L"");
        EXPECT_EQ(content.iconFile, L"") << "no icon without an icon file";
        EXPECT_EQ(content.showCommand, SW_SHOWNORMAL) << "the default when none is given";
        CoUninitialize();
    });
}

TEST_F(ShellLinks, ShortcutThatCannotBeSavedAnswersFalse) {
    OnFreshThread([&] {
        EXPECT_FALSE(CreateShortcut(target, scratch / L"missing\\folder\\x.lnk", nullptr, nullptr, 0, nullptr,
                                    nullptr, 0));
        EXPECT_TRUE(ComIsUninitialised());
    });
}

TEST_F(ShellLinks, FolderLinkRoundTrip) {
    const std::wstring folder = scratch / L"folder";
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    TestSupport::WriteFileText(folder + L"\\inside.txt", "seen through the link");
    const std::wstring link = scratch / L"link";
    const bool created = CreateFolderLink(folder, link);
    if (TestSupport::RunningUnderWine() && !Exists(link)) {
        GTEST_SKIP() << "Wine's CreateSymbolicLinkW is a stub: it answers " << (created ? "success" : "failure")
                     << " and creates nothing";
    }
    ASSERT_TRUE(created) << GetLastError();
    EXPECT_TRUE(IsLinkFolder(link));
    EXPECT_EQ(TestSupport::ReadFileText(link + L"\\inside.txt"), "seen through the link");
    EXPECT_FALSE(CreateFolderLink(folder, link)) << "the link exists already";
}

}  // namespace
