#pragma once
// What a wss connection of the desktop trusts: the system's certificate authorities (and one
// more file when given) and a certificate that names the host it was asked for. A refused
// certificate is said in words a player can act on.
#include <memory>
#include <string>
#include <boost/asio/ssl/context.hpp>
#include <boost/system/error_code.hpp>
#include <openssl/ssl.h>

namespace kite {

// A client context that checks the server's certificate against the system's store, and
// against the PEM file extraAuthority too when there is one; nullptr (with the reason in
// `error`) when a store cannot be read.
std::unique_ptr<boost::asio::ssl::context> makeTlsClientContext(const std::string& extraAuthority, std::string& error);

// Asks the server for `host` (by name, SNI) and makes the handshake fail unless the
// certificate is for that name or address.
bool expectHost(SSL* ssl, const std::string& host);

// Why a TLS handshake failed.
std::string handshakeProblem(SSL* ssl, const boost::system::error_code& ec);

} // namespace kite
