/*
 * Runs the server side of a TLS handshake on an accepted socket, then moves the stream into a
 * FirstRequest, or releases the address if the handshake fails.
 */
#include "server/Transport.h"
#include <boost/asio/ssl.hpp>
#include <boost/beast/ssl.hpp>
#include "server/FirstRequest.h"

namespace server {

void serveTls(Server& server, boost::asio::ssl::context& tls, boost::asio::ip::tcp::socket socket, std::string address) {
    using Tls = boost::beast::ssl_stream<boost::beast::tcp_stream>;
    auto stream = std::make_shared<Tls>(boost::beast::tcp_stream(std::move(socket)), tls);
    // Set before the handshake, so a silent client ends in the error branch below.
    boost::beast::get_lowest_layer(*stream).expires_after(FirstRequest<Tls>::kReadTime);
    stream->async_handshake(boost::asio::ssl::stream_base::server,
                            [&server, stream, address = std::move(address)](boost::beast::error_code ec) {
        if (ec) return server.release(address);
        std::make_shared<FirstRequest<Tls>>(server, std::move(*stream), address)->run();
    });
}

} // namespace server
