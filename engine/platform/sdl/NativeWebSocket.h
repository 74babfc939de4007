#pragma once
// The desktop's WebSocket client: Boost.Beast on a thread of its own, so that resolving,
// connecting and writing never hold up the frame loop. The frame loop and the socket's thread
// meet only in the inbox and the state, under one lock. wss goes through OpenSSL, checking the
// server's certificate and its host name (TlsTrust.h). A template over the stream, made by
// PlainWebSocket.cpp and, for TLS, SecureWebSocket.cpp with SecureOpening.cpp (the way in
// apart from the traffic: the TLS stream's templates are the heaviest to compile).
#include <atomic>
#include <deque>
#include <mutex>
#include <thread>
#include <type_traits>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl/ssl_stream.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include "engine/net/WebSocket.h"
#include "engine/platform/sdl/TlsTrust.h"

namespace kite {
namespace native_socket {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using PlainStream = beast::tcp_stream;
using SecureStream = beast::ssl_stream<beast::tcp_stream>;

template <class Stream>
class NativeWebSocket final : public WebSocket {
    static constexpr bool kSecure = std::is_same_v<Stream, SecureStream>;
    // A server's message is at most this big; a bigger one ends the connection.
    static constexpr size_t kMaxMessage = 1 << 20;
    static constexpr auto kConnectTimeout = std::chrono::seconds(5);

public:
    explicit NativeWebSocket(SocketAddress address)
        requires(!kSecure)
        : address_(std::move(address)), work_(asio::make_work_guard(io_)), resolver_(io_), ws_(io_) {
        begin();
    }

    NativeWebSocket(SocketAddress address, std::unique_ptr<ssl::context> tls)
        requires kSecure
        : address_(std::move(address)), tls_(std::move(tls)), work_(asio::make_work_guard(io_)), resolver_(io_),
          ws_(io_, *tls_) {
        begin();
    }

    ~NativeWebSocket() override {
        asio::post(io_, [this] { shut(); });
        work_.reset();
        thread_.join();
    }

    void send(std::span<const uint8_t> bytes) override {
        if (state_ != SocketState::Open) return;
        asio::post(io_, [this, message = std::vector<uint8_t>(bytes.begin(), bytes.end())]() mutable {
            outbox_.push_back(std::move(message));
            if (!writing_) write();
        });
    }

    bool poll(std::vector<uint8_t>& message) override {
        std::lock_guard lock(mutex_);
        if (inbox_.empty()) return false;
        message = std::move(inbox_.front());
        inbox_.pop_front();
        return true;
    }

    SocketState state() const override { return state_; }

    std::string error() const override {
        std::lock_guard lock(mutex_);
        return error_;
    }

    void close() override {
        if (state_ == SocketState::Closed || state_ == SocketState::Failed) return;
        state_ = SocketState::Closed;
        asio::post(io_, [this] { shut(); });
    }

private:
    void begin() {
        thread_ = std::thread([this] { io_.run(); });
        asio::post(io_, [this] { resolve(); });
    }

    void fail(const std::string& why) {
        {
            std::lock_guard lock(mutex_);
            if (error_.empty()) error_ = why;
        }
        SocketState expected = SocketState::Connecting;
        if (!state_.compare_exchange_strong(expected, SocketState::Failed)) {
            expected = SocketState::Open;
            state_.compare_exchange_strong(expected, SocketState::Closed);
        }
        shut();
    }

    void shut() {
        if (shut_) return;
        shut_ = true;
        beast::error_code ec;
        resolver_.cancel();
        beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ec);
        beast::get_lowest_layer(ws_).close();
    }

    // The way in (NativeWebSocketOpening.h): resolving, connecting, TLS, the WebSocket handshake.
    void resolve();
    void connect(const tcp::resolver::results_type& results);
    void secure();
    void handshake();
    // Open at last (NativeWebSocketTraffic.h): the reading starts.
    void opened();

    void read() {
        if (shut_) return;
        ws_.async_read(buffer_, [this](beast::error_code ec, size_t) {
            if (ec) {
                if (ec == websocket::error::closed) return fail("closed by the server");
                return fail(ec.message());
            }
            const auto data = buffer_.cdata();
            const auto* bytes = static_cast<const uint8_t*>(data.data());
            {
                std::lock_guard lock(mutex_);
                inbox_.emplace_back(bytes, bytes + data.size());
            }
            buffer_.consume(buffer_.size());
            read();
        });
    }

    void write() {
        if (shut_ || outbox_.empty()) {
            writing_ = false;
            return;
        }
        writing_ = true;
        ws_.async_write(asio::buffer(outbox_.front()), [this](beast::error_code ec, size_t) {
            outbox_.pop_front();
            if (ec) {
                writing_ = false;
                return fail(ec.message());
            }
            write();
        });
    }

    SocketAddress address_;
    std::unique_ptr<ssl::context> tls_;   // wss only; outlives the stream that uses it
    asio::io_context io_;
    asio::executor_work_guard<asio::io_context::executor_type> work_;
    tcp::resolver resolver_;
    websocket::stream<Stream> ws_;
    beast::flat_buffer buffer_;
    // The socket's thread alone touches these.
    std::deque<std::vector<uint8_t>> outbox_;
    bool writing_ = false;
    bool shut_ = false;
    // Shared with the frame loop.
    mutable std::mutex mutex_;
    std::deque<std::vector<uint8_t>> inbox_;
    std::string error_;
    std::atomic<SocketState> state_{SocketState::Connecting};
    std::thread thread_;
};

} // namespace native_socket
} // namespace kite
