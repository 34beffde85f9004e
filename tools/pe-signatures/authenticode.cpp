/*
 * Turns the bytes of a PE image into the list of signatures stored in it. ReadSignatures gets the
 * entry's position from ReadPeLayout and hands its DER to ReadSignature, which descends through
 * the ASN.1 levels, opening a new DerCursor for each one. When given a vector, ReadSignature goes
 * on to ReadNested, which calls ReadSignature back for each nested ContentInfo. This code only
 * parses: it computes no hash and checks no signature cryptographically.
 */
#include "authenticode.h"

#include "der.h"

namespace PeSignatures {

namespace {

// The result is false so that a caller can set the message and leave in one statement, or chain
// the call after || as a last resort.
bool Fail(std::string& problem, const char* text) {
    problem = text;
    return false;
}

// The nested signatures among a SignerInfo's unauthenticated attributes:
// each attribute of the nested type holds a SET of ContentInfos.
bool ReadNested(const DerElement& attributes, std::vector<StoredSignature>& nested, std::string& problem) {
    DerCursor cursor(attributes);
    DerElement attribute;
    while (cursor.Next(attribute)) {
        DerCursor fields(attribute);
        DerElement type;
        DerElement values;
        // This shape is required of each attribute up to the failure or the end, not only those of
        // the nested type, so a malformed unrelated attribute also fails the read.
        if (attribute.tag != kDerSequence || !fields.Expect(kDerOid, type) || !fields.Expect(kDerSet, values)) {
            return Fail(problem, "an unauthenticated attribute is malformed");
        }
        if (OidText(type) != kOidNestedSignature) {
            continue;
        }
        DerCursor each(values);
        DerElement value;
        while (each.Next(value)) {
            StoredSignature signature;
            std::string inner;
            // Passing null for nested ends the recursion after one level: signatures nested inside
            // a nested one are not listed.
            if (!ReadSignature(value.begin, value.EncodedLength(), signature, nullptr, inner)) {
                // Numbers count from 1, matching the index in the final list, where the primary is
                // 0. With two already read, a failure is reported as "nested signature 3: ...".
                problem = "nested signature " + std::to_string(nested.size() + 1) + ": " + inner;
                return false;
            }
            nested.push_back(signature);
        }
        // Next returns false both at the end of the set and on broken data; only failed() tells
        // them apart.
        if (each.failed()) {
            return Fail(problem, "the nested signatures' set is malformed");
        }
    }
    return !cursor.failed() || Fail(problem, "the unauthenticated attributes are malformed");
}

}  // namespace

bool ReadSignature(const std::uint8_t* der, std::size_t length, StoredSignature& signature,
                   std::vector<StoredSignature>* nested, std::string& problem) {
    DerCursor top(der, length);
    DerElement contentInfo;
    // Bytes after the ContentInfo are refused here, so a caller with padded data must first cut it
    // to the element's encoded length.
    if (!top.Expect(kDerSequence, contentInfo) || !top.atEnd()) {
        return Fail(problem, "not one DER ContentInfo");
    }
    // These point into the caller's buffer. They are set before the deeper checks, so after a
    // false return the signature may be partly filled.
    signature.der = contentInfo.begin;
    signature.derLength = contentInfo.EncodedLength();

    DerCursor info(contentInfo);
    DerElement type;
    DerElement explicitContent;
    DerElement signedData;
    if (!info.Expect(kDerOid, type) || OidText(type) != kOidSignedData) {
        return Fail(problem, "not a PKCS#7 SignedData");
    }
    // The [0] tag is explicit, a wrapper around a complete SEQUENCE, hence the second cursor
    // inside it.
    if (!info.Expect(kDerContext0, explicitContent) || !DerCursor(explicitContent).Expect(kDerSequence, signedData)) {
        return Fail(problem, "the SignedData is missing");
    }

    // SignedData: version, digestAlgorithms, contentInfo, [0] certificates,
    // [1] crls, signerInfos.
    DerCursor fields(signedData);
    DerElement version;
    DerElement digestAlgorithms;
    DerElement inner;
    if (!fields.Expect(kDerInteger, version) || !fields.Expect(kDerSet, digestAlgorithms) ||
        !fields.Expect(kDerSequence, inner)) {
        return Fail(problem, "the SignedData's fields are malformed");
    }
    DerCursor innerFields(inner);
    DerElement innerType;
    DerElement innerExplicit;
    DerElement indirect;
    if (!innerFields.Expect(kDerOid, innerType) || OidText(innerType) != kOidIndirectData ||
        !innerFields.Expect(kDerContext0, innerExplicit) ||
        !DerCursor(innerExplicit).Expect(kDerSequence, indirect)) {
        return Fail(problem, "the signed content is not an SpcIndirectDataContent");
    }
    signature.signedContent = indirect.contents;
    signature.signedContentLength = indirect.contentLength;

    // SpcIndirectDataContent: data, messageDigest DigestInfo { algorithm, digest }.
    DerCursor indirectFields(indirect);
    DerElement data;
    DerElement digestInfo;
    DerElement algorithm;
    DerElement algorithmOid;
    DerElement digest;
    // The data field is read only to move the cursor on to the DigestInfo.
    if (!indirectFields.Expect(kDerSequence, data) || !indirectFields.Expect(kDerSequence, digestInfo)) {
        return Fail(problem, "the SpcIndirectDataContent is malformed");
    }
    DerCursor digestFields(digestInfo);
    // Only the OID is taken from the algorithm; parameters that follow it are not looked at.
    if (!digestFields.Expect(kDerSequence, algorithm) || !DerCursor(algorithm).Expect(kDerOid, algorithmOid) ||
        !digestFields.Expect(kDerOctetString, digest)) {
        return Fail(problem, "the file hash's DigestInfo is malformed");
    }
    signature.digestAlgorithm = OidText(algorithmOid);
    // The digest is copied, so unlike the der and signedContent pointers it does not depend on the
    // image staying in memory.
    signature.fileDigest.assign(digest.contents, digest.contents + digest.contentLength);

    DerElement skipped;
    // The results can be dropped: an absent field leaves the cursor where it was, and a malformed
    // one marks it failed, which makes the Expect for signerInfos below fail.
    static_cast<void>(fields.Optional(kDerContext0, skipped));  // certificates
    static_cast<void>(fields.Optional(kDerContext1, skipped));  // crls
    DerElement signerInfos;
    DerElement signerInfo;
    // Only the first SignerInfo in the set is used.
    if (!fields.Expect(kDerSet, signerInfos) || !DerCursor(signerInfos).Expect(kDerSequence, signerInfo)) {
        return Fail(problem, "the SignedData has no SignerInfo");
    }
    if (nested == nullptr) {
        return true;
    }
    // SignerInfo: version, sid, digestAlgorithm, [0] authenticated attributes,
    // digestEncryptionAlgorithm, encryptedDigest, [1] unauthenticated attributes.
    DerCursor signer(signerInfo);
    DerElement element;
    // Fields are found by tag, not position, since the attributes are optional. The first [1]
    // element settles the result.
    while (signer.Next(element)) {
        if (element.tag == kDerContext1) {
            return ReadNested(element, *nested, problem);
        }
    }
    // Running out of fields without meeting [1] is a success with no nested signatures.
    return !signer.failed() || Fail(problem, "the SignerInfo is malformed");
}

SignatureList ReadSignatures(const std::uint8_t* bytes, std::size_t size) {
    SignatureList list;
    list.layout = ReadPeLayout(bytes, size);
    // The list starts out invalid and becomes valid only at the end, so each early return needs to
    // set no more than the problem.
    if (!list.layout.valid) {
        list.problem = list.layout.problem;
        return list;
    }
    for (const CertificateEntry& entry : list.layout.entries) {
        if (entry.type != kCertificateTypePkcsSignedData) {
            continue;
        }
        // The DER may be followed by padding inside the entry, so read only its first element.
        DerCursor cursor(bytes + entry.dataOffset, entry.dataLength);
        DerElement first;
        if (!cursor.Expect(kDerSequence, first)) {
            list.problem = "the certificate entry does not start with a DER SEQUENCE";
            return list;
        }
        StoredSignature primary;
        std::vector<StoredSignature> nested;
        // The nested signatures go to a local vector and join the list only after success, so the
        // primary comes first and a failed read leaves no signatures behind.
        if (!ReadSignature(first.begin, first.EncodedLength(), primary, &nested, list.problem)) {
            return list;
        }
        list.signatures.push_back(primary);
        list.signatures.insert(list.signatures.end(), nested.begin(), nested.end());
        break;  // Windows reads the first PKCS#7 entry only
    }
    // Also reached when no entry had the PKCS#7 type, which gives a valid, empty list.
    list.valid = true;
    return list;
}

}  // namespace PeSignatures
