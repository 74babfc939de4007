#pragma once
// An accepted connection handed to its stream: its first request is read, then it becomes a
// WebSocket session or gets its answer. Plain and TLS are compiled apart (PlainTransport.cpp,
// TlsTransport.cpp): each is a large set of Beast's templates.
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
