#include "server/HeadlessClient.h"
#include <cmath>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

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

HeadlessClient::HeadlessClient(asio::io_context& io, std::string host, uint16_t port, net::Hello hello, int stepMicros)
    : impl_(std::make_unique<Impl>(io, std::move(host), port, hello, stepMicros)) {
    steer = [](const HeadlessClient& c) {
        sim::Command cmd;
        cmd.steer = true;
        const float a = static_cast<float>(c.steps) * 0.01f + static_cast<float>(c.impl_->hello.name);
        cmd.direction = {std::cos(a), std::sin(a)};
        return cmd;
    };
}

HeadlessClient::~HeadlessClient() = default;

void HeadlessClient::start() {
    auto self = shared_from_this();
    impl_->resolver.async_resolve(impl_->host, std::to_string(impl_->port),
                                  [self](beast::error_code ec, tcp::resolver::results_type results) {
        if (ec) return self->close();
        beast::get_lowest_layer(self->impl_->ws).async_connect(results, [self](beast::error_code ec2, auto) {
            if (ec2) return self->close();
            beast::get_lowest_layer(self->impl_->ws).socket().set_option(tcp::no_delay(true));
            self->impl_->ws.binary(true);
            self->impl_->ws.read_message_max(net::kMaxServerMessage);
            self->impl_->ws.async_handshake(self->impl_->host, "/play", [self](beast::error_code ec3) {
                if (ec3) return self->close();
                self->connected = true;
                if (self->sayHello) self->write(net::encode(net::ClientMessage{self->impl_->hello}));
                self->read();
                self->impl_->next = std::chrono::steady_clock::now();
                self->tick();
            });
        });
    });
}

void HeadlessClient::close() {
    if (closed) return;
    closed = true;
    connected = false;
    impl_->timer.cancel();
    beast::error_code ec;
    beast::get_lowest_layer(impl_->ws).socket().shutdown(tcp::socket::shutdown_both, ec);
    beast::get_lowest_layer(impl_->ws).socket().close(ec);
}

void HeadlessClient::sendRaw(std::vector<uint8_t> bytes) { write(std::move(bytes)); }

void HeadlessClient::read() {
    if (!readMessages) {
        // Checks now and then whether it should read again.
        return;
    }
    auto self = shared_from_this();
    impl_->ws.async_read(impl_->buffer, [self](beast::error_code ec, size_t n) {
        if (ec) return self->close();
        self->bytesDown += n;
        const auto d = self->impl_->buffer.data();
        if (!self->state.receive({static_cast<const uint8_t*>(d.data()), d.size()})) self->badMessage = true;
        self->impl_->buffer.consume(self->impl_->buffer.size());
        if (self->onMessage) self->onMessage(*self);
        if (self->closed) return;
        if (self->state.matchOver() || self->state.refused()) return self->close();
        self->read();
    });
}

void HeadlessClient::tick() {
    if (closed) return;
    if (state.welcome()) {
        const sim::Command c = steer(*this);
        const net::Input in = state.command(c);
        if (sendInputs && steps % static_cast<uint64_t>(inputEvery) == 0) write(net::encode(net::ClientMessage{in}));
        ++steps;
    }
    impl_->next += std::chrono::microseconds(impl_->stepMicros);
    impl_->timer.expires_at(impl_->next);
    impl_->timer.async_wait([self = shared_from_this()](beast::error_code ec) {
        if (!ec) self->tick();
    });
}

void HeadlessClient::write(std::vector<uint8_t> bytes) {
    if (closed) return;
    bytesUp += bytes.size();
    impl_->queue.push_back(std::move(bytes));
    if (!impl_->writing) pump();
}

void HeadlessClient::pump() {
    if (impl_->queue.empty() || closed) {
        impl_->writing = false;
        return;
    }
    impl_->writing = true;
    impl_->ws.async_write(asio::buffer(impl_->queue.front()), [self = shared_from_this()](beast::error_code ec, size_t) {
        if (ec) return self->close();
        self->impl_->queue.pop_front();
        self->pump();
    });
}

} // namespace server
