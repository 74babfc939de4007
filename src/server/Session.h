#pragma once
// The WebSocket side of a client's connection, over a plain or a TLS stream: reads what the
// client says (size-limited, validated, one Input a step), writes a bounded queue, and lets go
// of a client that says no Hello in time or stops reading. Started through startSession
// (SessionStart.h); made for each stream in a file of its own (PlainSession.cpp,
// TlsSession.cpp), so that each stream's WebSocket code is compiled once, apart from its HTTP.
#include <algorithm>
#include <chrono>
#include <deque>
#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/websocket.hpp>
#include "server/Connection.h"
#include "server/Server.h"
#include "server/SessionStart.h"

namespace server {

// Inputs a client may save up: what a network stall of three seconds holds back and then lets
// through at once (one Input a step at most), so that an honest client survives it.
constexpr int kInputBudgetMax = 180;

template <class Stream>
class Session final : public Connection {
    using Request = SessionRequest;
    using ErrorCode = boost::beast::error_code;

public:
    Session(Server& server, boost::beast::websocket::stream<Stream> ws, std::string address)
        : Connection(std::move(address)), server_(server), alive_(server.alive()), ws_(std::move(ws)),
          helloTimer_(ws_.get_executor()) {}

    ~Session() override {
        if (*alive_) server_.release(address());
    }

    void run(Request req) {
        namespace websocket = boost::beast::websocket;
        ws_.binary(true);
        ws_.read_message_max(net::kMaxClientMessage);
        ws_.set_option(websocket::stream_base::timeout::suggested(boost::beast::role_type::server));
        ws_.async_accept(req, [self = shared(), this](ErrorCode ec) {
            if (ec) return gone();
            // A connection that says no Hello in time is let go.
            helloTimer_.expires_after(std::chrono::milliseconds(server_.config().helloMillis));
            helloTimer_.async_wait([self, this](ErrorCode tec) {
                if (!tec && !room && !finishing_) close();
            });
            read();
        });
    }

    void send(std::vector<uint8_t> bytes) override {
        if (closing_) return;
        queued_ += bytes.size();
        if (queued_ > server_.config().maxQueuedBytes) {
            // It stopped reading: drop it before it costs more memory.
            ++server_.mutableStats().dropped;
            close();
            return;
        }
        server_.mutableStats().bytesDown += bytes.size();
        queue_.push_back(std::move(bytes));
        if (!writing_) write();
    }

    void finish() override {
        finishing_ = true;
        if (!writing_ && queue_.empty()) close();
    }

    void close() override {
        if (closing_) return;
        closing_ = true;
        helloTimer_.cancel();
        queue_.clear();
        queued_ = 0;
        server_.closed(*this);
        ErrorCode ec;
        auto& socket = boost::beast::get_lowest_layer(ws_).socket();
        socket.shutdown(boost::asio::ip::tcp::socket::shutdown_both, ec);
        socket.close(ec);
    }

private:
    std::shared_ptr<Session> shared() { return std::static_pointer_cast<Session>(shared_from_this()); }

    void gone() {
        if (!closing_) {
            closing_ = true;
            helloTimer_.cancel();
            server_.closed(*this);
        }
    }

    void read() {
        ws_.async_read(buffer_, [self = shared(), this](ErrorCode ec, size_t n) {
            if (ec) {
                // An oversized message ends here too.
                if (ec == boost::beast::websocket::error::message_too_big) ++server_.mutableStats().dropped;
                return gone();
            }
            if (closing_) return;
            server_.mutableStats().bytesUp += n;
            const auto data = buffer_.data();
            const std::span<const uint8_t> bytes(static_cast<const uint8_t*>(data.data()), data.size());
            const bool ok = ws_.got_binary() && handle(bytes);
            buffer_.consume(buffer_.size());
            if (!ok) {
                // A malformed or too-fast client: this connection only.
                ++server_.mutableStats().dropped;
                close();
                return;
            }
            read();
        });
    }

    bool handle(std::span<const uint8_t> bytes) {
        auto m = net::decodeClient(bytes);
        if (!m) return false;
        if (auto* h = std::get_if<net::Hello>(&*m)) {
            if (room) return false;   // one Hello per connection
            const net::ServerMessage answer = server_.hello(*this, *h);
            send(net::encode(answer));
            if (std::holds_alternative<net::Refused>(answer)) finish();
            return true;
        }
        if (!room) return false;
        if (auto* in = std::get_if<net::Input>(&*m)) {
            // One Input a step on average, by the clock (a busy server stepping late must not
            // blame its clients), with some saved up for the burst after a network stall.
            const auto now = std::chrono::steady_clock::now();
            const auto step = std::chrono::microseconds(server_.config().stepMicros);
            const auto earned = (now - refilled_) / step;
            if (earned > 0) {
                inputBudget = static_cast<int>(std::min<int64_t>(kInputBudgetMax, inputBudget + earned));
                refilled_ += earned * step;
            }
            if (--inputBudget < 0) return false;
            server_.input(*this, *in);
            return true;
        }
        finish();   // Leave
        return true;
    }

    void write() {
        if (queue_.empty()) {
            writing_ = false;
            if (finishing_) close();
            return;
        }
        writing_ = true;
        ws_.async_write(boost::asio::buffer(queue_.front()), [self = shared(), this](ErrorCode ec, size_t) {
            if (closing_) return;
            if (ec) return gone();
            queued_ -= queue_.front().size();
            queue_.pop_front();
            write();
        });
    }

    Server& server_;
    std::shared_ptr<const bool> alive_;
    boost::beast::websocket::stream<Stream> ws_;
    boost::asio::steady_timer helloTimer_;
    boost::beast::flat_buffer buffer_;
    std::deque<std::vector<uint8_t>> queue_;
    size_t queued_ = 0;
    bool writing_ = false;
    bool finishing_ = false;
    bool closing_ = false;
    std::chrono::steady_clock::time_point refilled_ = std::chrono::steady_clock::now();
};

template <class Stream>
void startSession(Server& server, Stream&& stream, std::string address, SessionRequest&& req) {
    auto s = std::make_shared<Session<Stream>>(server, boost::beast::websocket::stream<Stream>(std::move(stream)), std::move(address));
    s->run(std::move(req));
}

} // namespace server
