#include "online/FakeLink.h"
#include <algorithm>

namespace testing_online {

void FakeSocket::send(std::span<const uint8_t> bytes) {
    if (state_ == kite::SocketState::Open) link_.toServer({bytes.begin(), bytes.end()});
}

namespace {
net::RoomConfig config(int seats, const sim::Rules& rules) {
    net::RoomConfig c;
    c.seats = seats;
    c.rules = rules;
    return c;
}
} // namespace

FakeLink::FakeLink(int delaySteps, int jitterSteps, uint64_t seed, int seats, const sim::Rules& rules)
    : room_(*net::parseRoomCode("ABCDEFGH"), true, config(seats, rules), seed), delay_(delaySteps), jitter_(jitterSteps),
      rng_(static_cast<uint32_t>(seed)) {}

std::unique_ptr<kite::WebSocket> FakeLink::connect() {
    auto s = std::make_unique<FakeSocket>(*this);
    socket_ = s.get();
    return s;
}

uint64_t FakeLink::due() {
    const int j = jitter_ > 0 ? std::uniform_int_distribution<int>(-jitter_, jitter_)(rng_) : 0;
    return now_ + static_cast<uint64_t>(std::max(1, delay_ + j));
}

uint64_t FakeLink::toServer(std::vector<uint8_t> bytes) {
    const uint64_t d = due();
    up_.push_back({d, std::move(bytes)});
    return d;
}

const sim::Ball* FakeLink::serverBall() const { return joined_ ? room_.world().findBall(room_.ballOf(player_)) : nullptr; }

void FakeLink::step() {
    ++now_;
    const bool stalled = now_ < stallUntil_;
    // The room's side: Hello answered with a Welcome, Inputs handed to the room.
    // In order, as a socket keeps it: each waits for the ones sent before.
    while (!stalled && !up_.empty() && up_.front().due <= now_) {
        auto m = net::decodeClient(up_.front().bytes);
        up_.pop_front();
        if (!m) continue;
        if (const auto* h = std::get_if<net::Hello>(&*m)) {
            net::Token t{};
            t[0] = 9;
            if (!joined_) {
                player_ = *room_.join(h->name, h->skin, t);
                joined_ = true;
            } else {
                room_.reconnect(player_);
            }
            net::Welcome w;
            w.code = room_.code();
            w.token = t;
            w.challenge = room_.config().rules.isChallenge() ? 1 : 0;
            down_.push_back({due(), net::encode(net::ServerMessage{w})});
        } else if (const auto* in = std::get_if<net::Input>(&*m)) {
            room_.input(player_, *in);
        }
    }
    room_.step();
    if (joined_)
        for (auto& bytes : room_.takeOutbox(player_)) down_.push_back({due(), std::move(bytes)});
    if (stalled || !socket_) return;
    // Delivered in the order they fall due (jitter may reorder the link's messages; a socket keeps
    // their order, so each waits for the ones sent before it).
    while (!down_.empty() && down_.front().due <= now_) {
        socket_->inbox.push_back(std::move(down_.front().bytes));
        down_.pop_front();
    }
}

} // namespace testing_online
