/*
 * Moves messages over the open WebSocket, one read and one write at a time. read() feeds each
 * message to the state and starts the next read, until an error, a refusal or the match's end
 * closes the client. write() queues bytes and pump() drains the queue in order.
 */
#include "server/HeadlessClientImpl.h"
#include <boost/beast/websocket.hpp>

namespace server {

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
        // onMessage may have closed the client.
        if (self->closed) return;
        if (self->state.matchOver() || self->state.refused()) return self->close();
        self->read();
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
    // The buffer only points into the front element, which therefore stays queued until the write
    // completes.
    impl_->ws.async_write(asio::buffer(impl_->queue.front()), [self = shared_from_this()](beast::error_code ec, size_t) {
        if (ec) return self->close();
        self->impl_->queue.pop_front();
        self->pump();
    });
}

} // namespace server
