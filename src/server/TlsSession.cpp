/*
 * Instantiates startSession for a TLS stream over TCP, with Beast's ssl headers supplying that
 * stream's WebSocket teardown.
 */
#include "server/Session.h"
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket/ssl.hpp>

namespace server {

using TlsStream = boost::beast::ssl_stream<boost::beast::tcp_stream>;
template void startSession<TlsStream>(Server&, TlsStream&&, std::string, SessionRequest&&);

} // namespace server
