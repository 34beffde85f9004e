// The reading and checking of signed PE files that the build's signing steps
// rely on, held to fixtures made once by those steps (make_fixtures.sh) and
// kept as they were made.
#include "authenticode.h"
#include "der.h"
#include "signature_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace PeSignatures {
namespace {

const std::string kFixtures = PE_SIGNATURES_FIXTURES;
const std::string kRoot = kFixtures + "/root.pem";
constexpr std::size_t kFixtureTableOffset = 4096;  // the unsigned fixture's length: the table follows it

std::vector<std::uint8_t> Fixture(const std::string& name) {
    std::ifstream in(kFixtures + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

struct FixtureCase {
    const char* file;
    std::vector<bool> hashMatches;  // per signature, in stored order
    std::vector<bool> verified;
    std::vector<std::string> signers;
    const char* firstProblem;  // a part of the primary signature's problem, "" when it verifies
};

// Test names and failures show the fixture, not the case's bytes.
void PrintTo(const FixtureCase& fixture, std::ostream* out) { *out << fixture.file; }

class SignedFixture : public testing::TestWithParam<FixtureCase> {};

TEST_P(SignedFixture, ReadsEverySignatureInStoredOrderWithItsVerdict) {
    const FixtureCase& expected = GetParam();
    const std::vector<std::uint8_t> bytes = Fixture(expected.file);
    const SignatureList list = ReadSignatures(bytes.data(), bytes.size());
    ASSERT_TRUE(list.valid) << list.problem;
    ASSERT_EQ(list.signatures.size(), expected.verified.size());
    for (std::size_t i = 0; i < list.signatures.size(); ++i) {
        SCOPED_TRACE("signature " + std::to_string(i));
        const StoredSignature& signature = list.signatures[i];
        EXPECT_EQ(DigestName(signature.digestAlgorithm), "SHA256");
        EXPECT_EQ(SignerName(signature), expected.signers[i]);
        const SignatureVerdict verdict = CheckSignature(bytes.data(), list, signature, kRoot);
        EXPECT_EQ(verdict.fileHashMatches, expected.hashMatches[i]);
        EXPECT_EQ(verdict.verified, expected.verified[i]) << verdict.problem;
        EXPECT_EQ(verdict.problem.empty(), verdict.verified);
    }
    const SignatureVerdict primary = CheckSignature(bytes.data(), list, list.signatures[0], kRoot);
    EXPECT_NE(primary.problem.find(expected.firstProblem), std::string::npos) << primary.problem;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SignedFixture,
    testing::Values(
        FixtureCase{"secondary-broken-then-other.dll",
                    {true, false, true},
                    {true, false, true},
                    {"Fixture Signer", "Fixture Other Publisher", "Fixture Other Publisher"},
                    ""},
        FixtureCase{"tampered.dll", {false}, {false}, {"Fixture Signer"}, "file hash it names is not the file's"},
        FixtureCase{"expired.dll", {true}, {false}, {"Fixture Signer"}, "certificate has expired"},
        FixtureCase{"untrusted-root.dll", {true}, {false}, {"Fixture Signer"}, "certificate chain"},
        FixtureCase{"wrong-usage.dll", {true}, {false}, {"Fixture Signer"}, "not for code signing"}),
    [](const testing::TestParamInfo<FixtureCase>& info) {
        std::string name = info.param.file;
        name = name.substr(0, name.find('.'));
        for (char& c : name) {
            if (c == '-') {
                c = '_';
            }
        }
        return name;
    });

TEST(CertificateTable, IsReadFromTheSecurityDirectory) {
    const std::vector<std::uint8_t> bytes = Fixture("secondary-broken-then-other.dll");
    const PeLayout layout = ReadPeLayout(bytes.data(), bytes.size());
    ASSERT_TRUE(layout.valid) << layout.problem;
    EXPECT_EQ(layout.tableOffset, kFixtureTableOffset);
    EXPECT_EQ(layout.tableLength, bytes.size() - kFixtureTableOffset);
    ASSERT_EQ(layout.entries.size(), 1u);
    EXPECT_EQ(layout.entries[0].revision, 0x0200);  // WIN_CERT_REVISION_2_0
    EXPECT_EQ(layout.entries[0].type, kCertificateTypePkcsSignedData);
    EXPECT_EQ(layout.entries[0].dataOffset, kFixtureTableOffset + 8);
    ASSERT_FALSE(layout.hashedRanges.empty());
    EXPECT_EQ(layout.hashedRanges.back().second, kFixtureTableOffset);
}

TEST(CertificateTable, AnUnsignedImageHasNoTableAndNoSignature) {
    const std::vector<std::uint8_t> bytes = Fixture("unsigned.dll");
    const SignatureList list = ReadSignatures(bytes.data(), bytes.size());
    ASSERT_TRUE(list.valid) << list.problem;
    EXPECT_EQ(list.layout.tableOffset, 0u);
    EXPECT_TRUE(list.signatures.empty());
    EXPECT_EQ(list.layout.hashedRanges.back().second, bytes.size());
}

// The Authenticode hash leaves out the checksum, the security directory entry
// and the table itself, and covers every other byte.
TEST(FileHash, CoversEveryByteButTheChecksumTheSecurityEntryAndTheTable) {
    const std::vector<std::uint8_t> original = Fixture("secondary-broken-then-other.dll");
    const PeLayout layout = ReadPeLayout(original.data(), original.size());
    ASSERT_TRUE(layout.valid);
    const std::string sha256 = "2.16.840.1.101.3.4.2.1";
    const std::vector<std::uint8_t> hash = FileHash(original.data(), layout, sha256);
    ASSERT_EQ(hash.size(), 32u);
    struct Change {
        const char* what;
        std::size_t at;
        bool hashed;
    };
    const Change changes[] = {
        {"the first byte", 0, true},
        {"the checksum", layout.checksumOffset + 1, false},
        {"the byte before the checksum", layout.checksumOffset - 1, true},
        {"the byte after the checksum", layout.checksumOffset + 4, true},
        {"the security entry's size", layout.securityDirectoryOffset + 7, false},
        {"the byte after the security entry", layout.securityDirectoryOffset + 8, true},
        {"the last byte before the table", layout.tableOffset - 1, true},
        {"the table", layout.tableOffset + 100, false},
    };
    for (const Change& change : changes) {
        std::vector<std::uint8_t> bytes = original;
        bytes[change.at] ^= 0x01;
        EXPECT_EQ(FileHash(bytes.data(), layout, sha256) != hash, change.hashed) << change.what;
    }
}

TEST(Extract, GivesEachSignaturesContentInfoThatReadsAgainAlone) {
    const std::vector<std::uint8_t> bytes = Fixture("secondary-broken-then-other.dll");
    const SignatureList list = ReadSignatures(bytes.data(), bytes.size());
    ASSERT_TRUE(list.valid);
    ASSERT_EQ(list.signatures.size(), 3u);
    const StoredSignature& primary = list.signatures[0];
    for (std::size_t i = 1; i < list.signatures.size(); ++i) {
        const StoredSignature& nested = list.signatures[i];
        // Nested signatures lie inside the primary one, in stored order.
        EXPECT_GT(nested.der, primary.der);
        EXPECT_LE(nested.der + nested.derLength, primary.der + primary.derLength);
        if (i > 1) {
            EXPECT_GE(nested.der, list.signatures[i - 1].der + list.signatures[i - 1].derLength);
        }
        StoredSignature alone;
        std::string problem;
        ASSERT_TRUE(ReadSignature(nested.der, nested.derLength, alone, nullptr, problem)) << problem;
        EXPECT_EQ(alone.fileDigest, nested.fileDigest);
    }
}

TEST(Verify, NothingVerifiesWithoutTheTrustedRoots) {
    const std::vector<std::uint8_t> bytes = Fixture("secondary-broken-then-other.dll");
    const SignatureList list = ReadSignatures(bytes.data(), bytes.size());
    ASSERT_TRUE(list.valid);
    const SignatureVerdict verdict = CheckSignature(bytes.data(), list, list.signatures[0], kFixtures + "/absent.pem");
    EXPECT_FALSE(verdict.verified);
    EXPECT_NE(verdict.problem.find("trusted roots cannot be read"), std::string::npos) << verdict.problem;
}

// Crafted files: each is refused with a reason, and nothing is read outside the bytes.
TEST(CraftedImage, IsRefusedWithAReason) {
    const std::vector<std::uint8_t> signedFile = Fixture("secondary-broken-then-other.dll");
    const PeLayout layout = ReadPeLayout(signedFile.data(), signedFile.size());
    ASSERT_TRUE(layout.valid);
    const std::size_t table = layout.tableOffset;
    struct Craft {
        const char* what;
        void (*change)(std::vector<std::uint8_t>&, const PeLayout&);
        const char* problem;
    };
    const Craft crafts[] = {
        {"no MZ", [](std::vector<std::uint8_t>& b, const PeLayout&) { b[0] = 'X'; }, "no MZ header"},
        {"e_lfanew outside", [](std::vector<std::uint8_t>& b, const PeLayout&) { Put32(b, 0x3C, 0xFFFFFFF0u); },
         "no PE signature"},
        {"table beyond the file",
         [](std::vector<std::uint8_t>& b, const PeLayout& l) {
             Put32(b, l.securityDirectoryOffset + 4, static_cast<std::uint32_t>(b.size()));
         },
         "outside the file"},
        {"entry longer than the table",
         [](std::vector<std::uint8_t>& b, const PeLayout& l) { Put32(b, l.tableOffset, 0x7FFFFFFFu); },
         "does not fit in the table"},
        {"entry shorter than its header",
         [](std::vector<std::uint8_t>& b, const PeLayout& l) { Put32(b, l.tableOffset, 4); },
         "does not fit in the table"},
        {"not DER", [](std::vector<std::uint8_t>& b, const PeLayout& l) { b[l.tableOffset + 8] = 0x04; },
         "does not start with a DER SEQUENCE"},
        {"DER longer than the entry", [](std::vector<std::uint8_t>& b, const PeLayout& l) { b[l.tableOffset + 10] = 0x7F; },
         "does not start with a DER SEQUENCE"},
        {"another content type",
         [](std::vector<std::uint8_t>& b, const PeLayout& l) {
             // The last arc of the outer ContentInfo's type: 1.2.840.113549.1.7.2 becomes ...7.3.
             const std::uint8_t signedData[] = {0x06, 0x09, 0x2A, 0x86, 0x48, 0x86, 0xF7, 0x0D, 0x01, 0x07, 0x02};
             auto* at = std::search(b.data() + l.tableOffset, b.data() + b.size(), std::begin(signedData),
                                    std::end(signedData));
             at[10] = 0x03;
         },
         "not a PKCS#7 SignedData"},
    };
    for (const Craft& craft : crafts) {
        std::vector<std::uint8_t> bytes = signedFile;
        craft.change(bytes, layout);
        const SignatureList list = ReadSignatures(bytes.data(), bytes.size());
        EXPECT_FALSE(list.valid) << craft.what;
        EXPECT_NE(list.problem.find(craft.problem), std::string::npos) << craft.what << ": " << list.problem;
    }
    EXPECT_GT(table, 0u);
}

// The signature cut short at every length, its table and entry shortened to
// match and the file ending there, so that the DER walk meets every partial
// element and the sanitizers see any read beyond the bytes.
TEST(CraftedImage, EveryCutOfTheSignatureIsRefusedWithinItsBytes) {
    const std::vector<std::uint8_t> bytes = Fixture("secondary-broken-then-other.dll");
    const PeLayout layout = ReadPeLayout(bytes.data(), bytes.size());
    ASSERT_TRUE(layout.valid);
    ASSERT_EQ(layout.entries.size(), 1u);
    const CertificateEntry& entry = layout.entries[0];
    const SignatureList whole = ReadSignatures(bytes.data(), bytes.size());
    ASSERT_TRUE(whole.valid);
    const std::size_t derLength = whole.signatures[0].derLength;
    ASSERT_LE(derLength, entry.dataLength);
    for (std::size_t keep = 0; keep < entry.dataLength; ++keep) {
        std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(entry.dataOffset + keep));
        Put32(cut, layout.securityDirectoryOffset + 4, static_cast<std::uint32_t>(8 + keep));
        Put32(cut, entry.offset, static_cast<std::uint32_t>(8 + keep));
        const SignatureList list = ReadSignatures(cut.data(), cut.size());
        // Only a cut into the padding after the DER still reads.
        ASSERT_EQ(list.valid, keep >= derLength) << "kept " << keep << " of " << derLength << ": " << list.problem;
    }
}

TEST(Der, ReadsLengthsInEveryDefiniteFormAndRefusesTheRest) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        bool reads;
        std::size_t contentLength;
    };
    const Case cases[] = {
        {{0x04, 0x01, 0xAA}, true, 1},
        {{0x04, 0x81, 0x01, 0xAA}, true, 1},
        {{0x04, 0x82, 0x00, 0x01, 0xAA}, true, 1},
        {{0x04, 0x80, 0xAA, 0x00, 0x00}, false, 0},  // indefinite
        {{0x04, 0x02, 0xAA}, false, 0},              // longer than the bytes
        {{0x04, 0x85, 0, 0, 0, 0, 1, 0xAA}, false, 0},  // five length octets
        {{0x1F, 0x81, 0x01, 0x00}, false, 0},        // high tag number
        {{0x04}, false, 0},
    };
    for (const Case& c : cases) {
        DerCursor cursor(c.bytes.data(), c.bytes.size());
        DerElement element;
        EXPECT_EQ(cursor.Next(element), c.reads);
        EXPECT_EQ(cursor.failed(), !c.reads);
        if (c.reads) {
            EXPECT_EQ(element.contentLength, c.contentLength);
        }
    }
}

TEST(Der, WritesObjectIdentifiersInDottedForm) {
    const std::vector<std::uint8_t> sha256 = {0x60, 0x86, 0x48, 0x01, 0x65, 0x03, 0x04, 0x02, 0x01};
    DerElement oid{kDerOid, sha256.data(), sha256.data(), sha256.size()};
    EXPECT_EQ(OidText(oid), "2.16.840.1.101.3.4.2.1");
    const std::vector<std::uint8_t> cut = {0x2A, 0x86};  // its last subidentifier never ends
    oid = DerElement{kDerOid, cut.data(), cut.data(), cut.size()};
    EXPECT_EQ(OidText(oid), "");
}

}  // namespace
}  // namespace PeSignatures
