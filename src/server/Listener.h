#pragma once
// The server's listening socket: accepts connections (so many from one address at most) and
// hands each to its transport, plain or TLS when a certificate is configured.
#include <cstdint>
#include <memory>
#include <string>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include "server/ServerConfig.h"

namespace boost::asio::ssl {
class context;
}

namespace server {

class Server;

class Listener : public std::enable_shared_from_this<Listener> {
public:
    Listener(boost::asio::io_context& io, Server& server);
    ~Listener();

    // Loads the certificate (if any) and listens; false with the reason when it cannot.
    bool listen(const ServerConfig& c, std::string& error);
    uint16_t port() const;
    void accept();
    void stop();

private:
    void serve(boost::asio::ip::tcp::socket s);

    boost::asio::io_context& io_;
    Server& server_;
    boost::asio::ip::tcp::acceptor acceptor_;
    std::unique_ptr<boost::asio::ssl::context> tls_;
};

} // namespace server
