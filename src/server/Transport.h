#pragma once
// An accepted connection handed to its stream: its first request is read, then it becomes a
// WebSocket session or gets its answer. Each stream's HTTP and WebSocket code is compiled in a
// file of its own (Plain/TlsTransport.cpp, Plain/TlsSession.cpp): each is a large set of
// Beast's templates.
#include <string>
#include <boost/asio/ip/tcp.hpp>

namespace boost::asio::ssl {
class context;
}

namespace server {

class Server;

void servePlain(Server& server, boost::asio::ip::tcp::socket socket, std::string address);
// The TLS handshake first; `tls` outlives the connection (the listener's).
void serveTls(Server& server, boost::asio::ssl::context& tls, boost::asio::ip::tcp::socket socket, std::string address);

} // namespace server
