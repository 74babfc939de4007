// The desktop's WebSocket against a bare WebSocket server of the test's own on loopback: what is
// sent before close() arrives, and closing never hangs on a server that does not answer.
#include <gtest/gtest.h>
#include <chrono>
#include <future>
#include <thread>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include "engine/net/WebSocket.h"

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using namespace std::chrono_literals;

// More than the kernel's buffers take at once: its write is still going when close() comes.
constexpr size_t kBig = 8u << 20;

struct Heard {
    std::vector<size_t> sizes;
    bool closeFrame = false;   // the client ended with a WebSocket close, not a cut connection
};

// Accepts one client; after `wait`, reads every message until the connection ends (or, when
// `deaf`, reads nothing and holds the connection open for a while).
struct OneClientServer {
    asio::io_context io;
    tcp::acceptor acceptor{io, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)};
    std::future<Heard> heard;

    OneClientServer(std::chrono::milliseconds wait, bool deaf) {
        heard = std::async(std::launch::async, [this, wait, deaf] {
            Heard h;
            websocket::stream<tcp::socket> ws(acceptor.accept());
            ws.read_message_max(4 * kBig);
            ws.accept();
            std::this_thread::sleep_for(wait);
            if (deaf) return h;
            for (;;) {
                beast::flat_buffer buffer;
                beast::error_code ec;
                ws.read(buffer, ec);
                if (ec) {
                    h.closeFrame = ec == websocket::error::closed;
                    return h;
                }
                h.sizes.push_back(buffer.size());
            }
        });
    }
    std::string url() const { return "ws://127.0.0.1:" + std::to_string(acceptor.local_endpoint().port()) + "/"; }
};

std::unique_ptr<kite::WebSocket> openAndWait(const std::string& url) {
    auto socket = kite::openWebSocket(url);
    for (int i = 0; i < 500 && socket->state() == kite::SocketState::Connecting; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(socket->state(), kite::SocketState::Open) << socket->error();
    return socket;
}

TEST(NativeWebSocket, WhatWasSentBeforeCloseArrivesThenAClose) {
    OneClientServer server(100ms, false);
    auto socket = openAndWait(server.url());
    const std::vector<uint8_t> small{3};
    const std::vector<uint8_t> big(kBig, 7);
    socket->send(small);
    socket->send(big);
    socket->close();
    EXPECT_EQ(socket->state(), kite::SocketState::Closed);
    socket.reset();
    ASSERT_EQ(server.heard.wait_for(10s), std::future_status::ready);
    const Heard h = server.heard.get();
    EXPECT_EQ(h.sizes, (std::vector<size_t>{1, kBig}));
    EXPECT_TRUE(h.closeFrame);
}

TEST(NativeWebSocket, ClosingGivesUpSoonOnAServerThatNeverReads) {
    OneClientServer server(3s, true);
    auto socket = openAndWait(server.url());
    socket->send(std::vector<uint8_t>(kBig, 7));
    const auto start = std::chrono::steady_clock::now();
    socket->close();
    socket.reset();
    // The wait is bounded at a second; a hang would be the server's three.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2500ms);
    server.heard.wait();
}

} // namespace
