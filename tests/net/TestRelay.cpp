/*
 * Passes bytes between clients and a server on loopback, late and on purpose unevenly. Each
 * accepted connection gets a second socket to the server and two pipes, one per direction; a pipe
 * queues what it reads with a due time and writes the queue out one chunk at a time. Pipes and the
 * accept loop stay alive through the pending handlers that hold them, and share one state with the
 * stall time, the random source and the counters. Nothing locks that state, so the io context and
 * calls to the relay belong on one thread.
 */
#include "net/TestRelay.h"
#include <algorithm>
#include <array>
#include <deque>
#include <vector>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>

namespace nettest {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

// Held by shared pointer, because handlers still pending after the relay is destroyed go on using
// it. The acceptor binds port 0, so the system picks a free port.
struct TestRelay::Shared {
    Shared(asio::io_context& i, uint16_t p, std::chrono::milliseconds d, std::chrono::milliseconds j, uint32_t seed)
        : io(i), acceptor(i, tcp::endpoint(asio::ip::make_address("127.0.0.1"), 0)), serverPort(p), delay(d), jitter(j),
          random(seed) {}
    asio::io_context& io;
    tcp::acceptor acceptor;
    uint16_t serverPort;
    std::chrono::milliseconds delay, jitter;
    std::mt19937 random;
    Clock::time_point stall{};
    TestRelay::Carried up, down;
    bool stopped = false;

    // Drawn evenly with both ends included: a delay of 50 ms and a jitter of 20 ms give 30 to 70
    // ms. The jitter must not be negative, or the range would be upside down.
    Clock::duration lag() {
        std::uniform_int_distribution<int64_t> d(-jitter.count(), jitter.count());
        return delay + std::chrono::milliseconds(d(random));
    }
};

namespace {

// One direction of one connection: reads, holds each chunk for its lag, writes in order.
class Pipe : public std::enable_shared_from_this<Pipe> {
public:
    Pipe(std::shared_ptr<TestRelay::Shared> s, std::shared_ptr<tcp::socket> from, std::shared_ptr<tcp::socket> to, bool toServer)
        : shared_(std::move(s)), from_(std::move(from)), to_(std::move(to)), timer_(shared_->io),
          carried_(toServer ? shared_->up : shared_->down) {}

    void start() { read(); }

private:
    void read() {
        from_->async_read_some(asio::buffer(buffer_), [self = shared_from_this()](boost::system::error_code ec, size_t n) {
            if (ec || self->shared_->stopped) return self->shut();
            // Never before the chunk ahead of it.
            const auto at = std::max(TestRelay::Clock::now() + self->shared_->lag(), self->last_);
            // A chunk read at 0 ms with a lag of 70 is due at 70; one read at 10 ms with a lag of
            // 30 would be due at 40, but is moved to 70 as well.
            self->last_ = at;
            // Copied out, since the next read fills the same buffer again.
            self->held_.push_back({at, std::vector<uint8_t>(self->buffer_.begin(), self->buffer_.begin() + static_cast<long>(n))});
            ++self->carried_.chunks;
            self->carried_.bytes += n;
            // A running pass picks up new chunks itself; starting a second would put two writes on
            // one socket at once and mix their bytes.
            if (!self->sending_) self->pass();
            self->read();
        });
    }

    void pass() {
        if (held_.empty()) {
            sending_ = false;
            if (closing_) shut();
            return;
        }
        sending_ = true;
        // Worked out afresh on each pass, so a stall set while the timer was already waiting still
        // holds the chunk when it fires.
        const auto at = std::max(held_.front().first, shared_->stall);
        if (at > held_.front().first && !stallCounted_) {
            ++carried_.heldByStall;
            stallCounted_ = true;
        }
        if (at > TestRelay::Clock::now()) {
            timer_.expires_at(at);
            timer_.async_wait([self = shared_from_this()](boost::system::error_code ec) {
                if (ec) return;
                self->pass();
            });
            return;
        }
        // The chunk stays at the front until the write is done, because the write reads from its
        // memory; adding to the back of a deque leaves it in place.
        asio::async_write(*to_, asio::buffer(held_.front().second), [self = shared_from_this()](boost::system::error_code ec, size_t) {
            if (ec) return self->shut();
            self->held_.pop_front();
            self->stallCounted_ = false;
            self->pass();
        });
    }

    void shut() {
        // What is held still goes (a closing peer's last words), then the other side closes.
        if (sending_ && !held_.empty()) {
            // The pass that empties the queue sees this and calls back here with sending_ cleared.
            closing_ = true;
            return;
        }
        boost::system::error_code ec;
        // Only the sending half is closed, so the opposite pipe can still carry data. An error is
        // ignored: the peer may already be gone.
        to_->shutdown(tcp::socket::shutdown_send, ec);
    }

    std::shared_ptr<TestRelay::Shared> shared_;
    std::shared_ptr<tcp::socket> from_, to_;
    asio::steady_timer timer_;
    std::array<uint8_t, 16 * 1024> buffer_{};
    std::deque<std::pair<TestRelay::Clock::time_point, std::vector<uint8_t>>> held_;
    TestRelay::Clock::time_point last_{};
    TestRelay::Carried& carried_;   // in the shared state, which outlives every pipe
    bool stallCounted_ = false;     // the front chunk's wait for the stall is counted
    bool sending_ = false;
    bool closing_ = false;
};

void acceptNext(const std::shared_ptr<TestRelay::Shared>& s) {
    s->acceptor.async_accept([s](boost::system::error_code ec, tcp::socket client) {
        if (ec || s->stopped) return;
        auto near = std::make_shared<tcp::socket>(std::move(client));
        auto far = std::make_shared<tcp::socket>(s->io);
        far->async_connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), s->serverPort),
                           [s, near, far](boost::system::error_code cec) {
                               // Returning drops the last hold on both sockets, which closes the
                               // client's connection too.
                               if (cec) return;
                               // Without this, small writes could be gathered by TCP and add a
                               // delay of their own.
                               near->set_option(tcp::no_delay(true));
                               far->set_option(tcp::no_delay(true));
                               std::make_shared<Pipe>(s, near, far, true)->start();
                               std::make_shared<Pipe>(s, far, near, false)->start();
                           });
        // Asks for the next client at once, without waiting for this one's connection to the
        // server.
        acceptNext(s);
    });
}

} // namespace

TestRelay::TestRelay(asio::io_context& io, uint16_t serverPort, std::chrono::milliseconds delay,
                     std::chrono::milliseconds jitter, uint32_t seed)
    : shared_(std::make_shared<Shared>(io, serverPort, delay, jitter, seed)) {
    acceptNext(shared_);
}

TestRelay::~TestRelay() {
    // Closing the acceptor ends the accept loop, while a pipe notices the flag when its next read
    // completes.
    shared_->stopped = true;
    boost::system::error_code ec;
    shared_->acceptor.close(ec);
}

uint16_t TestRelay::port() const { return shared_->acceptor.local_endpoint().port(); }
void TestRelay::stallUntil(Clock::time_point until) { shared_->stall = until; }
TestRelay::Carried TestRelay::toServer() const { return shared_->up; }
TestRelay::Carried TestRelay::toClients() const { return shared_->down; }

} // namespace nettest
