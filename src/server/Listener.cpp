/*
 * Opens the listening socket and turns each accepted connection into a plain or TLS session.
 * listen() has to succeed before accept(), which then renews itself after every connection until
 * stop() closes the acceptor. serve() asks the Server to admit the remote address before any
 * transport is started.
 */
#include "server/Listener.h"
#include <boost/asio/ip/address.hpp>
#include <boost/asio/ssl/context.hpp>
#include "server/Server.h"
#include "server/Transport.h"

namespace server {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

// A small kernel buffer: a client that stops reading fills our own bounded queue soon.
constexpr int kSendBuffer = 32 * 1024;

} // namespace

Listener::Listener(asio::io_context& io, Server& server) : io_(io), server_(server), acceptor_(io) {}

Listener::~Listener() = default;

bool Listener::listen(const ServerConfig& c, std::string& error) {
    boost::system::error_code ec;
    const auto address = asio::ip::make_address(c.address, ec);
    if (ec) {
        error = "bad address " + c.address;
        return false;
    }
    // Either path alone is enough to choose TLS, and then both files have to load or listen()
    // fails.
    if (!c.certificate.empty() || !c.privateKey.empty()) {
        tls_ = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
        tls_->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                          asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 | asio::ssl::context::no_tlsv1_1);
        tls_->use_certificate_chain_file(c.certificate, ec);
        if (!ec) tls_->use_private_key_file(c.privateKey, asio::ssl::context::pem, ec);
        if (ec) {
            // The reason, never the key's contents.
            error = "cannot load the TLS certificate or key: " + ec.message();
            return false;
        }
    }
    const tcp::endpoint ep(address, c.port);
    acceptor_.open(ep.protocol(), ec);
    // Each step runs only if the one before succeeded, so ec still holds the first failure when it
    // is reported.
    if (!ec) acceptor_.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) acceptor_.bind(ep, ec);
    if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        error = "cannot listen on " + c.address + ":" + std::to_string(c.port) + ": " + ec.message();
        return false;
    }
    return true;
}

// Read from the socket, so a configured port of 0 gives the port the system picked.
uint16_t Listener::port() const { return acceptor_.local_endpoint().port(); }

void Listener::accept() {
    acceptor_.async_accept(io_, [self = shared_from_this()](boost::system::error_code ec, tcp::socket s) {
        if (ec) {
            // Closing the acceptor ends the loop here and lets go of the handler's reference to
            // the Listener; after other errors accepting goes on.
            if (ec == asio::error::operation_aborted) return;
        } else {
            self->serve(std::move(s));
        }
        self->accept();
    });
}

void Listener::stop() {
    boost::system::error_code ec;
    acceptor_.close(ec);
}

void Listener::serve(tcp::socket s) {
    boost::system::error_code ec;
    const auto remote = s.remote_endpoint(ec);
    // The peer may already be gone. Returning before admit() leaves no count to release.
    if (ec) return;
    std::string address = remote.address().to_string();
    if (!server_.admit(address)) return;   // the socket closes as it goes
    s.set_option(tcp::no_delay(true), ec);
    s.set_option(asio::socket_base::send_buffer_size(kSendBuffer), ec);
    if (tls_) {
        serveTls(server_, *tls_, std::move(s), std::move(address));
    } else {
        servePlain(server_, std::move(s), std::move(address));
    }
}

} // namespace server
