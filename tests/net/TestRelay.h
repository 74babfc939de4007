#pragma once
// A TCP relay on loopback for the network-fault tests: every connection made to it is passed on
// to the server, each way with a delay and a jitter, and all of it can be held up for a while
// (a stall). Order is kept: a chunk never overtakes the one before it.
#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

namespace nettest {

class TestRelay {
public:
    using Clock = std::chrono::steady_clock;
    TestRelay(boost::asio::io_context& io, uint16_t serverPort, std::chrono::milliseconds delay,
              std::chrono::milliseconds jitter, uint32_t seed);
    ~TestRelay();

    uint16_t port() const;
    // Nothing passes either way until `until`; what was held then goes at once, in order.
    void stallUntil(Clock::time_point until);

    // What one direction carried: reads taken in, their bytes, and the reads that were due
    // during a stall and waited for its end.
    struct Carried {
        uint64_t chunks = 0;
        uint64_t bytes = 0;
        uint64_t heldByStall = 0;
    };
    Carried toServer() const;
    Carried toClients() const;

    struct Shared;
private:
    std::shared_ptr<Shared> shared_;
};

} // namespace nettest
