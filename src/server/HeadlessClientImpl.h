#pragma once
// What a HeadlessClient holds of its connection: shared by its two files, the way in
// (HeadlessClient.cpp) and the traffic (HeadlessClientTraffic.cpp), which are compiled apart
// (Beast's WebSocket templates are a long compile).
#include <chrono>
#include <deque>
#include <string>
#include <vector>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket/stream.hpp>
#include "server/HeadlessClient.h"

namespace server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

struct HeadlessClient::Impl {
    Impl(asio::io_context& io, std::string h, uint16_t p, net::Hello he, int us)
        : resolver(io), ws(io), timer(io), host(std::move(h)), port(p), hello(he), stepMicros(us) {}
    tcp::resolver resolver;
    websocket::stream<beast::tcp_stream> ws;
    asio::steady_timer timer;
    beast::flat_buffer buffer;
    std::deque<std::vector<uint8_t>> queue;
    bool writing = false;
    std::string host;
    uint16_t port;
    net::Hello hello;
    int stepMicros;
    std::chrono::steady_clock::time_point next;
};

} // namespace server
