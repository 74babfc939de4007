/*
 * Takes a simulated player through resolve, connect and WebSocket handshake, then steps it on a
 * timer. Each stage starts in the completion handler of the one before, and a failure at any stage
 * goes to close(). The handlers hold a shared_ptr to the client, so it must already be owned by
 * one when start() is called.
 */
#include "server/HeadlessClientImpl.h"
#include <cmath>
#include <boost/beast/websocket.hpp>

namespace server {

HeadlessClient::HeadlessClient(asio::io_context& io, std::string host, uint16_t port, net::Hello hello, int stepMicros)
    : impl_(std::make_unique<Impl>(io, std::move(host), port, hello, stepMicros)) {
    steer = [](const HeadlessClient& c) {
        sim::Command cmd;
        cmd.steer = true;
        // The heading turns 0.01 radian a step, so a full circle takes about 628 steps; adding the
        // name gives clients with different names different headings.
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
                // Queued before the first tick, so the Hello goes out ahead of any Input.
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
    // Set first, so that a tick or write still to come returns at once.
    closed = true;
    connected = false;
    impl_->timer.cancel();
    beast::error_code ec;
    beast::get_lowest_layer(impl_->ws).socket().shutdown(tcp::socket::shutdown_both, ec);
    beast::get_lowest_layer(impl_->ws).socket().close(ec);
}

void HeadlessClient::sendRaw(std::vector<uint8_t> bytes) { write(std::move(bytes)); }

void HeadlessClient::tick() {
    if (closed) return;
    if (state.welcome()) {
        const sim::Command c = steer(*this);
        const net::Input in = state.command(c);
        // With inputEvery at 3, steps 0, 3 and 6 send; inputEvery is a divisor and must not be
        // zero.
        if (sendInputs && steps % static_cast<uint64_t>(inputEvery) == 0) write(net::encode(net::ClientMessage{in}));
        ++steps;
    }
    impl_->next += std::chrono::microseconds(impl_->stepMicros);
    impl_->timer.expires_at(impl_->next);
    impl_->timer.async_wait([self = shared_from_this()](beast::error_code ec) {
        if (!ec) self->tick();
    });
}

} // namespace server
