// What every binary of the build that a host or a user sees carries: the
// project's version in its version resource, with the publisher, the
// copyright line, a description and the product's name, and the project's
// major.minor as its PE image version; and the signature of the plug-in and
// zul-doctor, which the plug-in's own trust check accepts. Read from the files
// in the test program's folder, where the build puts them as they ship.
#include "base/windows_first.h"

#include "libraries/library_trust.h"
#include "support/platform_files.h"
#include "support/whole_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

const wchar_t* const kBinaries[] = {L"ZULConnection.dll", L"zul-doctor.exe", L"mor-host.exe", L"mor_api-i.dll"};

class VersionBlock {
public:
    explicit VersionBlock(const std::wstring& path) {
        DWORD ignored = 0;
        const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
        block_.resize(size);
        readable_ = size > 0 && GetFileVersionInfoW(path.c_str(), 0, size, block_.data());
    }
    bool Readable() const { return readable_; }

    const VS_FIXEDFILEINFO* Fixed() {
        VS_FIXEDFILEINFO* info = nullptr;
        UINT length = 0;
        if (!VerQueryValueW(block_.data(), L"\\", reinterpret_cast<void**>(&info), &length) || length < sizeof *info) {
            return nullptr;
        }
        return info;
    }

    // The value of name in the US English, Unicode string table, or nullopt.
    std::optional<std::wstring> Text(const wchar_t* name) {
        const std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
        wchar_t* value = nullptr;
        UINT length = 0;
        if (!VerQueryValueW(block_.data(), query.c_str(), reinterpret_cast<void**>(&value), &length) || length == 0) {
            return std::nullopt;
        }
        return std::wstring(value);
    }

private:
    std::vector<unsigned char> block_;
    bool readable_ = false;
};

std::wstring Wide(const char* text) { return std::wstring(text, text + std::char_traits<char>::length(text)); }

std::uint16_t Read16(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8);
}

TEST(ShippedBinaries, EachCarriesTheProjectVersionWithPublisherCopyrightAndDescription) {
    const DWORD expectedMs = ZUL_PROJECT_VERSION_MAJOR << 16 | ZUL_PROJECT_VERSION_MINOR;
    const DWORD expectedLs = ZUL_PROJECT_VERSION_PATCH << 16;
    const std::wstring version = Wide(ZUL_PROJECT_VERSION) + L".0";
    for (const wchar_t* name : kBinaries) {
        SCOPED_TRACE(std::string(name, name + wcslen(name)));
        VersionBlock block(TestSupport::TestProgramFolder() + L"\\" + name);
        ASSERT_TRUE(block.Readable());
        const VS_FIXEDFILEINFO* fixed = block.Fixed();
        ASSERT_NE(fixed, nullptr);
        EXPECT_EQ(fixed->dwFileVersionMS, expectedMs);
        EXPECT_EQ(fixed->dwFileVersionLS, expectedLs);
        EXPECT_EQ(fixed->dwProductVersionMS, expectedMs);
        EXPECT_EQ(fixed->dwProductVersionLS, expectedLs);
        EXPECT_EQ(block.Text(L"FileVersion"), version);
        EXPECT_EQ(block.Text(L"ProductVersion"), version);
        EXPECT_EQ(block.Text(L"ProductName"), std::wstring(L"ZULConnection"));
        EXPECT_EQ(block.Text(L"CompanyName"), Wide(ZUL_COMPANY_NAME));
        EXPECT_EQ(block.Text(L"LegalCopyright"), Wide(ZUL_COPYRIGHT));
        EXPECT_EQ(block.Text(L"OriginalFilename"), std::wstring(name));
        const std::optional<std::wstring> description = block.Text(L"FileDescription");
        ASSERT_TRUE(description.has_value());
        EXPECT_FALSE(description->empty());
    }
}

TEST(ShippedBinaries, EachHasTheProjectsMajorAndMinorAsItsImageVersion) {
    for (const wchar_t* name : kBinaries) {
        SCOPED_TRACE(std::string(name, name + wcslen(name)));
        const std::optional<std::string> bytes = TestSupport::ReadWholeFile(TestSupport::TestProgramFolder() + L"\\" + name);
        ASSERT_TRUE(bytes.has_value());
        ASSERT_GT(bytes->size(), 0x40u);
        const std::size_t header = Read16(*bytes, 0x3c) | static_cast<std::size_t>(Read16(*bytes, 0x3e)) << 16;
        // The signature, the file header (20 bytes), then the optional header: image version at 44 and 46.
        const std::size_t optional = header + 4 + 20;
        ASSERT_GT(bytes->size(), optional + 48);
        ASSERT_EQ(bytes->compare(header, 4, std::string("PE\0\0", 4)), 0);
        EXPECT_EQ(Read16(*bytes, optional + 44), ZUL_PROJECT_VERSION_MAJOR);
        EXPECT_EQ(Read16(*bytes, optional + 46), ZUL_PROJECT_VERSION_MINOR);
    }
}

// Signed by this build's test signer, which bears the name the plug-in expects
// of the SDK's publisher: the check it applies to a newer shared SDK copy
// accepts both files as they are signed.
TEST(ShippedBinaries, ThePluginsTrustCheckAcceptsTheirSignatures) {
#if !ZUL_TEST_SIGNED
    GTEST_SKIP() << "the build signs with no test certificate (ZULCONNECTION_TEST_SIGNING is off)";
#endif
    for (const wchar_t* name : {L"ZULConnection.dll", L"zul-doctor.exe"}) {
        SCOPED_TRACE(std::string(name, name + wcslen(name)));
        EXPECT_EQ(Quellon::ZULDesktopSDK::VerifyLibrarySignature(TestSupport::TestProgramFolder() + L"\\" + name),
                  Quellon::ZULDesktopSDK::kSignatureTrusted);
    }
}

}  // namespace
