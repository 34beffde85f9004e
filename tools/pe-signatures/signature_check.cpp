/*
 * Computes a PE image's Authenticode hash and judges one stored signature against it. The
 * functions that need the signature's certificates decode its DER afresh through Parse and let the
 * PKCS7 go on return, so no OpenSSL object passes between calls. CheckSignature runs its steps in
 * order (decode, file hash, trusted roots, PKCS7_verify, key usage) and returns at the first that
 * fails, with the reason in problem. The calls do share OpenSSL's error queue for the thread,
 * which is why it is cleared before a check and emptied into the message after a failure.
 */
#include "signature_check.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pkcs7.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <memory>

namespace PeSignatures {

namespace {

// The freeing function is part of the type, so a unique_ptr with this deleter carries no function
// pointer and each handle type can only be freed by its own OpenSSL call.
template <auto Free>
struct Deleter {
    template <typename T>
    void operator()(T* p) const {
        Free(p);
    }
};
using UniquePkcs7 = std::unique_ptr<PKCS7, Deleter<PKCS7_free>>;
using UniqueStore = std::unique_ptr<X509_STORE, Deleter<X509_STORE_free>>;
using UniqueBio = std::unique_ptr<BIO, Deleter<BIO_free>>;
using UniqueDigestContext = std::unique_ptr<EVP_MD_CTX, Deleter<EVP_MD_CTX_free>>;
using UniqueObject = std::unique_ptr<ASN1_OBJECT, Deleter<ASN1_OBJECT_free>>;
// The stack only; its certificates stay the PKCS#7's.
struct SignersDeleter {
    void operator()(STACK_OF(X509) * signers) const { sk_X509_free(signers); }
};
using UniqueSigners = std::unique_ptr<STACK_OF(X509), SignersDeleter>;

UniquePkcs7 Parse(const StoredSignature& signature) {
    const unsigned char* p = signature.der;
    return UniquePkcs7(d2i_PKCS7(nullptr, &p, static_cast<long>(signature.derLength)));
}

// The 1 makes OBJ_txt2obj take dotted identifiers only: "2.16.840.1.101.3.4.2.1" gives SHA-256,
// while the name "SHA256" gives null. The digest returned is OpenSSL's own and must not be freed.
const EVP_MD* Digest(const std::string& algorithm) {
    const UniqueObject object(OBJ_txt2obj(algorithm.c_str(), 1));
    return object ? EVP_get_digestbyobj(object.get()) : nullptr;
}

// OpenSSL's queued errors as one text, the queue emptied.
std::string TakeErrors() {
    std::string text;
    const char* data = nullptr;
    int flags = 0;
    // Each call removes the oldest entry and gives 0 once the queue is empty, which ends the loop.
    while (const unsigned long code = ERR_get_error_all(nullptr, nullptr, nullptr, &data, &flags)) {
        char buffer[256];
        ERR_error_string_n(code, buffer, sizeof buffer);
        if (!text.empty()) {
            text += "; ";
        }
        text += buffer;
        // data is readable text only when ERR_TXT_STRING is set, so the flag is tested before the
        // pointer is used.
        if ((flags & ERR_TXT_STRING) && data != nullptr && *data != '\0') {
            text += std::string(" (") + data + ")";
        }
    }
    return text;
}

// The first signer's certificate; borrowed from p7.
X509* FirstSigner(PKCS7* p7) {
    // With no extra certificates passed, signers are looked up among those inside p7. The result
    // therefore stays valid after the stack is freed, but only as long as p7 lives.
    const UniqueSigners signers(PKCS7_get0_signers(p7, nullptr, 0));
    if (!signers || sk_X509_num(signers.get()) < 1) {
        return nullptr;
    }
    return sk_X509_value(signers.get(), 0);
}

std::string CommonName(X509* certificate) {
    X509_NAME* subject = certificate != nullptr ? X509_get_subject_name(certificate) : nullptr;
    // Starting at -1 searches from the first entry, so the first common name counts when a subject
    // has several.
    const int at = subject != nullptr ? X509_NAME_get_index_by_NID(subject, NID_commonName, -1) : -1;
    if (at < 0) {
        return "";
    }
    unsigned char* utf8 = nullptr;
    // OpenSSL allocates the UTF-8 buffer on success, hence the OPENSSL_free below; a negative
    // length means there is none to free.
    const int length = ASN1_STRING_to_UTF8(&utf8, X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, at)));
    if (length < 0) {
        return "";
    }
    std::string name(reinterpret_cast<const char*>(utf8), static_cast<std::size_t>(length));
    OPENSSL_free(utf8);
    return name;
}

}  // namespace

std::vector<std::uint8_t> FileHash(const std::uint8_t* bytes, const PeLayout& layout, const std::string& algorithm) {
    const EVP_MD* md = Digest(algorithm);
    const UniqueDigestContext context(EVP_MD_CTX_new());
    if (md == nullptr || !context || EVP_DigestInit_ex(context.get(), md, nullptr) != 1) {
        return {};
    }
    // Ranges are offsets into bytes with end excluded, fed in the order stored since the order
    // changes the hash. A range from 0 to 216 adds the first 216 bytes; an empty one adds nothing.
    for (const auto& [begin, end] : layout.hashedRanges) {
        if (end > begin && EVP_DigestUpdate(context.get(), bytes + begin, end - begin) != 1) {
            return {};
        }
    }
    std::vector<std::uint8_t> hash(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), hash.data(), &length) != 1) {
        return {};
    }
    // The buffer was sized for the longest digest; SHA-256, for one, keeps 32 bytes of it.
    hash.resize(length);
    return hash;
}

std::string DigestName(const std::string& algorithm) {
    const EVP_MD* md = Digest(algorithm);
    return md != nullptr ? OBJ_nid2sn(EVP_MD_get_type(md)) : algorithm;
}

std::string SignerName(const StoredSignature& signature) {
    const UniquePkcs7 p7 = Parse(signature);
    ERR_clear_error();
    return p7 ? CommonName(FirstSigner(p7.get())) : "";
}

SignatureVerdict CheckSignature(const std::uint8_t* bytes, const SignatureList& list,
                                const StoredSignature& signature, const std::string& trustedRoots) {
    SignatureVerdict verdict;
    // Errors left by earlier calls would otherwise show up in this verdict's problem text.
    ERR_clear_error();
    const UniquePkcs7 p7 = Parse(signature);
    // A PKCS#7 structure can decode well and still be of another type, such as plain data, which
    // has no signers.
    if (!p7 || !PKCS7_type_is_signed(p7.get())) {
        verdict.problem = "OpenSSL cannot read it as a PKCS#7 SignedData: " + TakeErrors();
        return verdict;
    }
    X509* signer = FirstSigner(p7.get());
    // Set before the checks that follow, so a verdict that fails them can still name the signer.
    // CommonName takes a null signer and gives "".
    verdict.signer = CommonName(signer);
    // The signer signs signedContent, not the file itself; this comparison ties the file to what
    // was signed.
    verdict.fileHashMatches = FileHash(bytes, list.layout, signature.digestAlgorithm) == signature.fileDigest;
    if (!verdict.fileHashMatches) {
        verdict.problem = "the file hash it names is not the file's";
        return verdict;
    }

    const UniqueStore store(X509_STORE_new());
    // The store starts empty and no default locations are added, so the certificates of this file
    // are its only trust anchors.
    if (!store || X509_STORE_load_file(store.get(), trustedRoots.c_str()) != 1) {
        verdict.problem = "the trusted roots cannot be read from " + trustedRoots + ": " + TakeErrors();
        return verdict;
    }
    // Code signing has no purpose of its own before OpenSSL 3.2, so the chain
    // is built for any purpose and the extended key usage is checked below.
    X509_STORE_set_purpose(store.get(), X509_PURPOSE_ANY);
    // The signer's digest covers the SpcIndirectDataContent's value octets,
    // which OpenSSL only takes as separate content.
    const UniqueBio content(BIO_new_mem_buf(signature.signedContent, static_cast<int>(signature.signedContentLength)));
    // Flags of 0 leave both the signature and the chain check on, and with no time set the chain
    // is judged at the current time. The content BIO only borrows signedContent, which must
    // outlive this call.
    if (!content || PKCS7_verify(p7.get(), nullptr, store.get(), content.get(), nullptr, 0) != 1) {
        verdict.problem = "the signature or its certificate chain does not verify: " + TakeErrors();
        return verdict;
    }
    // No extended key usage means every usage, as for Windows.
    if (signer == nullptr || (X509_get_extended_key_usage(signer) & XKU_CODE_SIGN) == 0) {
        // Reached when there is no signer, or when the certificate lists extended usages without
        // code signing among them.
        verdict.problem = "the signer's certificate is not for code signing";
        return verdict;
    }
    verdict.verified = true;
    return verdict;
}

}  // namespace PeSignatures
