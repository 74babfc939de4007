/*
 * Builds a throwaway certificate authority and a server certificate signed by it with OpenSSL, and
 * leaves them as PEM files for a TLS server and client to load. The constructor works in dependent
 * steps: folder, keys, self-signed authority, then the server certificate, which needs the
 * authority's key and name. It returns at the first failure with ok_ still false, so callers check
 * ok() before they use the paths. The destructor removes the folder and what is in it.
 */
#include "online/TestAuthority.h"
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace testing_online {
namespace {

// These deleters let the early returns below release the OpenSSL objects made so far.
struct FreeKey {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct FreeCertificate {
    void operator()(X509* x) const { X509_free(x); }
};
using Key = std::unique_ptr<EVP_PKEY, FreeKey>;
using Certificate = std::unique_ptr<X509, FreeCertificate>;

// The context gives OpenSSL the issuer and the subject, from which it works out values such as
// "hash" and "keyid:always". X509_add_ext stores a copy, so ext is freed here whether or not it
// was added.
bool addExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext) return false;
    const bool added = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return added;
}

// A day's certificate of `key` for `commonName`, signed by the issuer (itself when null).
Certificate makeCertificate(EVP_PKEY* key, const std::string& commonName, long serial, X509* issuer, EVP_PKEY* issuerKey,
                            const std::string& hostName) {
    Certificate cert(X509_new());
    if (!cert) return nullptr;
    X509* x = cert.get();
    // The field counts from zero: 2 means X.509 v3, the version that carries extensions.
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), serial);
    // Both times are offsets from now; starting an hour back tolerates a clock that runs slightly
    // behind.
    X509_gmtime_adj(X509_getm_notBefore(x), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x), 24 * 3600);
    X509_set_pubkey(x, key);
    X509_NAME* name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
    X509_set_issuer_name(x, issuer ? X509_get_subject_name(issuer) : name);
    X509* signer = issuer ? issuer : x;
    // The identifier is a hash of the public key, so the key must be set before this.
    bool ok = addExtension(x, signer, NID_subject_key_identifier, "hash");
    if (issuer) {
        const std::string names = "DNS:" + hostName;
        ok = ok && addExtension(x, signer, NID_basic_constraints, "critical,CA:FALSE") &&
             addExtension(x, signer, NID_key_usage, "critical,digitalSignature") &&
             addExtension(x, signer, NID_ext_key_usage, "serverAuth") &&
             addExtension(x, signer, NID_authority_key_identifier, "keyid:always") &&
             addExtension(x, signer, NID_subject_alt_name, names.c_str());
    } else {
        ok = ok && addExtension(x, signer, NID_basic_constraints, "critical,CA:TRUE") &&
             addExtension(x, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    }
    // Signing comes last because the signature covers all that was set above.
    if (!ok || X509_sign(x, issuerKey ? issuerKey : key, EVP_sha256()) == 0) return nullptr;
    return cert;
}

bool writePem(const std::string& file, X509* cert, EVP_PKEY* key) {
    FILE* f = std::fopen(file.c_str(), "w");
    if (!f) return false;
    const bool ok = cert ? PEM_write_X509(f, cert) == 1 : PEM_write_PrivateKey(f, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    // fclose runs even after a failed write, and its own failure counts, since buffered data may
    // only reach the disk here.
    return std::fclose(f) == 0 && ok;
}

} // namespace

TestAuthority::TestAuthority(const std::string& hostName) {
    std::string pattern = (std::filesystem::temp_directory_path() / "brevon-tls-XXXXXX").string();
    // mkdtemp fills in the X's in place; folder_ is set only on success, so a failure leaves the
    // destructor nothing to remove.
    if (!mkdtemp(pattern.data())) return;
    folder_ = pattern;
    Key authorityKey(EVP_EC_gen("P-256"));
    Key serverKey(EVP_EC_gen("P-256"));
    if (!authorityKey || !serverKey) return;
    Certificate authority = makeCertificate(authorityKey.get(), "Brevon test authority", 1, nullptr, nullptr, "");
    if (!authority) return;
    Certificate server = makeCertificate(serverKey.get(), hostName, 2, authority.get(), authorityKey.get(), hostName);
    if (!server) return;
    ok_ = writePem(authorityFile(), authority.get(), nullptr) && writePem(certificateFile(), server.get(), nullptr) &&
          writePem(keyFile(), nullptr, serverKey.get());
}

TestAuthority::~TestAuthority() {
    if (folder_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
}

} // namespace testing_online
