// The client's API for this product's library path: what it stores, where it
// writes it, and the DLL directory it sets.
#include "base/windows_first.h"

#include "libraries/product_library_path_api.h"

#include "../json/json_test_support.h"
#include "json/json_value.h"
#include "json/text_conversion.h"
#include "libraries/product_library_path_cache.h"
#include "storage/data_folders.h"
#include "storage/path_helpers.h"
#include "support/platform_files.h"
#include "support/scratch_folder.h"
#include "support/standin_copies.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Quellon::ZULDesktopSDK;
using namespace TestSupport;
using JsonTestSupport::Parsed;

std::wstring CurrentDllDirectory() {
    wchar_t buffer[MAX_PATH + 1] = {};
    const DWORD units = GetDllDirectoryW(MAX_PATH, buffer);
    return std::wstring(buffer, units);
}

std::string StoredEntry(const std::wstring& slpFolder) {
    const JsonValue document = Parsed(ReadFileBytes(slpFolder + L"\\slp.json"));
    const std::string host = WideToUtf8(ParentFolder(ModuleFilePath(nullptr, false)));
    return Text(FindMember(FindMember(FindMember(document, "ProductLibraryPath"), host.c_str()), "ZUL")).ToStdString();
}

class ProductLibraryPathApiTest : public testing::Test {
protected:
    void SetUp() override { ProductLibraryPathCache::Instance().SetSlpFolder(scratch_.Path()); }
    void TearDown() override { SetDllDirectoryW(nullptr); }
    ScratchFolder scratch_;
};

TEST_F(ProductLibraryPathApiTest, StoresThePathAndWritesItForTheHostsFolder) {
    const std::wstring folder = scratch_ / L"sdk";
    MakeFolders(folder);
    EXPECT_EQ(SetProductLibraryPath(folder, false), 0);
    EXPECT_EQ(ProductLibraryPathCache::Instance().GetProductLibraryPath(), folder);
    EXPECT_EQ(StoredEntry(scratch_.Path()), WideToUtf8(folder));
    EXPECT_EQ(CurrentDllDirectory(), L"") << "the DLL directory is left alone";
}

TEST_F(ProductLibraryPathApiTest, SetsTheDllDirectoryToTheFolderOrToTheFolderOfAFile) {
    const std::wstring folder = scratch_ / L"sdk";
    MakeFolders(folder);
    EXPECT_EQ(SetProductLibraryPath(folder, true), 0);
    EXPECT_EQ(CurrentDllDirectory(), folder);

    const std::wstring file = PlaceStandIn(scratch_ / L"with-file", L"5.3.4.0");
    EXPECT_EQ(SetProductLibraryPath(file, true), 0);
    EXPECT_EQ(CurrentDllDirectory(), scratch_ / L"with-file");
}

TEST_F(ProductLibraryPathApiTest, ARelativePathIsResolvedBesideThisModuleOrTheHost) {
    // In this process this module and the host are the same program, so both
    // forms name the program's folder joined with the relative path.
    EXPECT_EQ(SetProductLibraryPath(L"zul-relative-sdk", true), 0);
    EXPECT_EQ(SamePath(CurrentDllDirectory(), TestProgramFolder() + L"\\zul-relative-sdk"), 0);
    EXPECT_EQ(StoredEntry(scratch_.Path()), "zul-relative-sdk");
}

TEST_F(ProductLibraryPathApiTest, AnEmptyPathSetsTheEmptyDllDirectory) {
    ASSERT_TRUE(SetDllDirectoryW(scratch_.Path().c_str()));
    EXPECT_EQ(SetProductLibraryPath(L"", true), 0);
    EXPECT_EQ(CurrentDllDirectory(), L"");
}

TEST(ProductLibraryPathApi, TheUtf8FormWritesIntoTheSdkDataFolder) {
    // The prefix's own data folder: any file found there is put back afterwards.
    const std::wstring dataFolder = SdkDataFolder(nullptr);
    const std::wstring slp = dataFolder + L"\\slp.json";
    const std::wstring vendorFolder = ParentFolder(dataFolder);
    const bool vendorExisted = Exists(vendorFolder);
    const bool dataExisted = Exists(dataFolder);
    const bool existed = Exists(slp);
    const std::string before = existed ? ReadFileBytes(slp) : std::string();

    EXPECT_EQ(SetProductLibraryPathUtf8("D:\\Caf\xc3\xa9\\sdk"), 0);
    EXPECT_EQ(ProductLibraryPathCache::Instance().SlpFolder(), dataFolder);
    EXPECT_EQ(StoredEntry(dataFolder), "D:\\Caf\xc3\xa9\\sdk");
    EXPECT_EQ(ProductLibraryPathCache::Instance().GetProductLibraryPath(), L"D:\\Caf\u00e9\\sdk");

    if (existed) {
        ASSERT_TRUE(WriteFileBytes(slp, before));
    } else {
        DeleteFileW(slp.c_str());
    }
    // The folders the write made go too (only when empty: nothing else is lost).
    if (!dataExisted) {
        RemoveDirectoryW(dataFolder.c_str());
    }
    if (!vendorExisted) {
        RemoveDirectoryW(vendorFolder.c_str());
    }
}

}  // namespace
