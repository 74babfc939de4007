#pragma once
// A room and one client's connection to it in one process, stepped together: what each side
// sends arrives after a delay of whole steps (with jitter, and stalls when asked), so the
// client meets a slow, uneven network with no socket and no clock.
#include <cstdint>
#include <deque>
#include <memory>
#include <random>
#include <vector>
#include "engine/net/WebSocket.h"
#include "net/Room.h"

namespace testing_online {

struct Delayed {
    uint64_t due;
    std::vector<uint8_t> bytes;
};

class FakeLink;

// The client's end: what it sends goes to the link; what the link delivers waits here.
class FakeSocket final : public kite::WebSocket {
public:
    explicit FakeSocket(FakeLink& link) : link_(link) {}
    void send(std::span<const uint8_t> bytes) override;
    bool poll(std::vector<uint8_t>& message) override {
        if (inbox.empty()) return false;
        message = std::move(inbox.front());
        inbox.pop_front();
        return true;
    }
    kite::SocketState state() const override { return state_; }
    std::string error() const override { return state_ == kite::SocketState::Failed ? "no server" : ""; }
    void close() override { state_ = kite::SocketState::Closed; }

    std::deque<std::vector<uint8_t>> inbox;
    kite::SocketState state_ = kite::SocketState::Open;

private:
    FakeLink& link_;
};

class FakeLink {
public:
    FakeLink(int delaySteps, int jitterSteps, uint64_t seed = 1, int seats = 8,
             const sim::Rules& rules = sim::Rules::challengeRules());

    // Opens the client's connection (the client's Connect calls this).
    std::unique_ptr<kite::WebSocket> connect();
    // One step of the room, then deliveries both ways.
    void step();
    // Nothing arrives either way for this many steps; then everything held arrives at once.
    void stall(int steps) { stallUntil_ = now_ + static_cast<uint64_t>(steps); }

    net::Room& room() { return room_; }
    uint64_t now() const { return now_; }
    net::PlayerId player() const { return player_; }
    // The person's ball in the room, or null.
    const sim::Ball* serverBall() const;
    uint64_t toServer(std::vector<uint8_t> bytes);

private:
    uint64_t due();

    net::Room room_;
    int delay_, jitter_;
    std::mt19937 rng_;
    uint64_t now_ = 0;
    uint64_t stallUntil_ = 0;
    net::PlayerId player_ = 0;
    bool joined_ = false;
    FakeSocket* socket_ = nullptr;   // the open connection, owned by the client
    std::deque<Delayed> up_, down_;
};

} // namespace testing_online
