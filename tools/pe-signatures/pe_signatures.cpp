// pe-signatures: what the build needs to know of a signed PE image, read from
// the file itself, so that the signing steps never depend on the report
// format of a signing tool.
//
//   pe-signatures list <file>
//       the certificate table, then one line per signature in stored order:
//       <index> primary|nested <hash algorithm> file-hash-matches|file-hash-differs signer=<name>
//   pe-signatures verify <file> <index> <trusted roots (PEM)>
//       whether that signature holds (exit 0) or not (exit 1), and why
//   pe-signatures extract <file> <index> <output>
//       writes that signature's DER ContentInfo
// Exit status 2: the file cannot be read, is not a PE image, its signatures
// are malformed, or the arguments are wrong.
#include "authenticode.h"
#include "signature_check.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace PeSignatures;

constexpr int kHolds = 0;
constexpr int kDoesNotHold = 1;
constexpr int kCannotTell = 2;

int Usage() {
    std::cerr << "usage: pe-signatures list <file>\n"
                 "       pe-signatures verify <file> <index> <trusted roots (PEM)>\n"
                 "       pe-signatures extract <file> <index> <output>\n";
    return kCannotTell;
}

bool ReadWhole(const std::string& path, std::vector<std::uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The index argument as a signature of list; nullptr, with a message, when it is none.
const StoredSignature* Pick(const SignatureList& list, const std::string& path, const char* text) {
    char* end = nullptr;
    const unsigned long index = std::strtoul(text, &end, 10);
    if (end == text || *end != '\0' || index >= list.signatures.size()) {
        std::cerr << path << ": no signature " << text << " (it has " << list.signatures.size() << ")\n";
        return nullptr;
    }
    return &list.signatures[index];
}

int List(const std::vector<std::uint8_t>& bytes, const SignatureList& list) {
    std::cout << "table offset=" << list.layout.tableOffset << " length=" << list.layout.tableLength
              << " entries=" << list.layout.entries.size() << "\n";
    for (std::size_t i = 0; i < list.signatures.size(); ++i) {
        const StoredSignature& signature = list.signatures[i];
        const bool matches = FileHash(bytes.data(), list.layout, signature.digestAlgorithm) == signature.fileDigest;
        std::cout << i << (i == 0 ? " primary " : " nested ") << DigestName(signature.digestAlgorithm)
                  << (matches ? " file-hash-matches" : " file-hash-differs") << " signer=" << SignerName(signature)
                  << "\n";
    }
    return kHolds;
}

int Verify(const std::vector<std::uint8_t>& bytes, const SignatureList& list, const StoredSignature& signature,
           const char* index, const std::string& roots) {
    const SignatureVerdict verdict = CheckSignature(bytes.data(), list, signature, roots);
    if (verdict.verified) {
        std::cout << "signature " << index << " verified: signer=" << verdict.signer << "\n";
        return kHolds;
    }
    std::cout << "signature " << index << " not verified: " << verdict.problem << "\n";
    return kDoesNotHold;
}

int Extract(const StoredSignature& signature, const std::string& output) {
    std::ofstream out(output, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(signature.der), static_cast<std::streamsize>(signature.derLength));
    out.close();
    if (!out) {
        std::cerr << output << ": cannot be written\n";
        return kCannotTell;
    }
    return kHolds;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (args.empty() || !((args[0] == "list" && args.size() == 2) || (args[0] == "verify" && args.size() == 4) ||
                          (args[0] == "extract" && args.size() == 4))) {
        return Usage();
    }
    const std::string& path = args[1];
    std::vector<std::uint8_t> bytes;
    if (!ReadWhole(path, bytes)) {
        std::cerr << path << ": cannot be read\n";
        return kCannotTell;
    }
    const SignatureList list = ReadSignatures(bytes.data(), bytes.size());
    if (!list.valid) {
        std::cerr << path << ": " << list.problem << "\n";
        return kCannotTell;
    }
    if (args[0] == "list") {
        return List(bytes, list);
    }
    const StoredSignature* signature = Pick(list, path, args[2].c_str());
    if (signature == nullptr) {
        return kCannotTell;
    }
    return args[0] == "verify" ? Verify(bytes, list, *signature, args[2].c_str(), args[3]) : Extract(*signature, args[3]);
}
