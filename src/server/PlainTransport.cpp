/*
 * Wraps an accepted socket in an unencrypted stream and runs a FirstRequest on it.
 */
#include "server/Transport.h"
#include "server/FirstRequest.h"

namespace server {

void servePlain(Server& server, boost::asio::ip::tcp::socket socket, std::string address) {
    std::make_shared<FirstRequest<boost::beast::tcp_stream>>(server, boost::beast::tcp_stream(std::move(socket)), std::move(address))
        ->run();
}

} // namespace server
