/*
 * Prepares the TLS side of a client connection and explains its failures. The context decides
 * which authorities are accepted, and the host check is then set on the single connection, before
 * its handshake. That check takes effect through the peer verification switched on in the context.
 */
#include "engine/platform/sdl/TlsTrust.h"
#include <fstream>
#include <boost/asio/ip/address.hpp>
#include <openssl/x509v3.h>

namespace kite {

namespace ssl = boost::asio::ssl;

std::unique_ptr<ssl::context> makeTlsClientContext(const std::string& extraAuthority, std::string& error) {
    auto context = std::make_unique<ssl::context>(ssl::context::tls_client);
    boost::system::error_code ec;
    context->set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 | ssl::context::no_sslv3 |
                             ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1,
                         ec);
    if (!ec) context->set_default_verify_paths(ec);
    if (ec) {
        error = "cannot read the system's certificate authorities: " + ec.message();
        return nullptr;
    }
    if (!extraAuthority.empty()) {
        // Adds to the store filled above rather than replacing it, so the system's authorities
        // still count.
        context->load_verify_file(extraAuthority, ec);
        if (ec) {
            // The file is opened again only to pick the wording of the error.
            const bool readable = std::ifstream(extraAuthority).good();
            error = "cannot read the certificate authority " + extraAuthority +
                    (readable ? ": it holds no PEM certificate" : ": no such file, or not allowed to read it");
            return nullptr;
        }
    }
    // Without this an OpenSSL client completes the handshake even when the certificate fails its
    // checks.
    context->set_verify_mode(ssl::verify_peer, ec);
    if (ec) {
        error = "cannot ask for the server's certificate: " + ec.message();
        return nullptr;
    }
    return context;
}

bool expectHost(SSL* ssl, const std::string& host) {
    // Borrowed from the connection, so it is not freed here.
    X509_VERIFY_PARAM* param = SSL_get0_param(ssl);
    boost::system::error_code notAnAddress;
    boost::asio::ip::make_address(host, notAnAddress);
    if (!notAnAddress) return X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str()) == 1;
    // "*.example.org" covers "a.example.org", never "a.b.example.org" nor "xa.example.org".
    X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    return SSL_set_tlsext_host_name(ssl, host.c_str()) == 1 &&
           X509_VERIFY_PARAM_set1_host(param, host.c_str(), host.size()) == 1;
}

std::string handshakeProblem(SSL* ssl, const boost::system::error_code& ec) {
    const long verified = SSL_get_verify_result(ssl);
    // OpenSSL also reports X509_V_OK when no certificate arrived, so the other branch covers
    // failures outside the certificate check.
    if (verified != X509_V_OK)
        return std::string("the server's certificate is refused: ") + X509_verify_cert_error_string(verified);
    return "no TLS there: " + ec.message();
}

} // namespace kite
