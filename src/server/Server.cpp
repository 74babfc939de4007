/*
 * Runs the game rooms: hello() binds a connection to a player in a room, input() passes commands
 * in, and a timer for each room calls stepRoom(), which advances the room, sends its outgoing
 * messages and sets the next timer. Rooms are looked up by code at each use, because stepRoom()
 * erases a room that is over or empty. Connections are held weakly and may vanish between steps. A
 * drain refuses new joins but still allows reconnects, and ends when the last room is erased.
 */
#include "server/Server.h"
#include <algorithm>
#include <cmath>
#include <ctime>
#include <random>
#include <sstream>
#include <boost/asio/steady_timer.hpp>
#include "server/Connection.h"
#include "server/Listener.h"

namespace server {

namespace asio = boost::asio;

namespace {

constexpr size_t kTickRing = 4096;
constexpr int kCatchUpSteps = 60;

} // namespace

// next is the time the coming step is due. It is kept apart from the timer so that lateness can be
// measured and the following deadline counted from it.
struct Server::RoomTimer {
    explicit RoomTimer(asio::io_context& io) : timer(io) {}
    asio::steady_timer timer;
    std::chrono::steady_clock::time_point next;
};

Server::RoomSlot::RoomSlot() = default;
Server::RoomSlot::~RoomSlot() = default;
Server::RoomSlot::RoomSlot(RoomSlot&&) noexcept = default;

// Negative durations count as 0 and huge ones as the 32-bit maximum. The ring grows to 4096
// entries, after which at marks the oldest, the next to be overwritten.
void TimeRing::add(int64_t us) {
    const auto v = static_cast<uint32_t>(std::clamp<int64_t>(us, 0, UINT32_MAX));
    if (micros.size() < kTickRing) {
        micros.push_back(v);
    } else {
        micros[at] = v;
        at = (at + 1) % kTickRing;
    }
}

uint32_t TimeRing::p99() const {
    if (micros.empty()) return 0;
    // nth_element reorders what it works on, so it gets a copy; the ring's own order tells which
    // entry is oldest.
    std::vector<uint32_t> v = micros;
    // With 200 samples this is index 198, the second largest; with one sample it is index 0.
    const size_t at99 = v.size() * 99 / 100;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(at99), v.end());
    return v[at99];
}

Server::Server(asio::io_context& io, const ServerConfig& config) : io_(io), config_(config) {}

Server::~Server() {
    *alive_ = false;
    if (listener_) listener_->stop();
}

bool Server::start(std::string& error) {
    listener_ = std::make_shared<Listener>(io_, *this);
    if (!listener_->listen(config_, error)) return false;
    listener_->accept();
    return true;
}

uint16_t Server::port() const { return listener_ ? listener_->port() : 0; }

void Server::drain() {
    draining_ = true;
    // Without rooms no step would come to notice that the drain is over, so it ends here.
    if (rooms_.empty()) stop();
}

void Server::stop() {
    if (listener_) listener_->stop();
    if (onStopped) onStopped();
}

const net::Room* Server::findRoom(const net::RoomCode& code) const {
    auto it = rooms_.find(code);
    return it == rooms_.end() ? nullptr : it->second.room.get();
}

int Server::playerCount() const {
    int n = 0;
    for (const auto& [code, slot] : rooms_) n += slot.room->people();
    return n;
}

bool Server::admit(const std::string& address) {
    // An unknown address starts at 0. Each admission that returns true needs one release(), or the
    // address slowly uses up its allowance.
    int& n = perAddress_[address];
    if (n >= config_.maxPerAddress) return false;
    ++n;
    return true;
}

void Server::release(const std::string& address) {
    auto it = perAddress_.find(address);
    // Entries go at zero, so the map does not keep every address ever seen.
    if (it != perAddress_.end() && --it->second <= 0) perAddress_.erase(it);
}

net::RoomCode Server::newCode() {
    // Drawn from the system's entropy: a private room is found only by its code.
    std::random_device rd;
    net::RoomCode c{};
    do {
        for (char& ch : c) ch = net::kCodeAlphabet[rd() % net::kCodeAlphabet.size()];
    } while (rooms_.count(c));
    return c;
}

net::Token Server::newToken() {
    std::random_device rd;
    net::Token t{};
    for (uint8_t& b : t) b = static_cast<uint8_t>(rd());
    return t;
}

// Returns nullptr when the server is full. The pointer stays good while other rooms come and go,
// since a std::map does not move its elements, but it dies when stepRoom() erases this room.
Server::RoomSlot* Server::create(bool isPrivate) {
    if (static_cast<int>(rooms_.size()) >= config_.maxRooms) return nullptr;
    net::RoomConfig rc;
    rc.rules = config_.challenge ? sim::Rules::challengeRules() : sim::Rules::classic();
    // The room counts in steps, not seconds: 300 seconds at 60 steps a second make 18000.
    rc.rules.matchSteps = config_.matchSeconds * rc.rules.stepsPerSecond;
    rc.seats = config_.seats;
    rc.snapshotEvery = config_.snapshotEvery;
    // A respawn time of 0 seconds still becomes one step.
    rc.respawnSteps = std::max(1, config_.respawnSeconds * rc.rules.stepsPerSecond);
    rc.reconnectSteps = config_.reconnectSeconds * rc.rules.stepsPerSecond;
    // A configured seed is offset by the number of rooms open now: 100 with two rooms open gives
    // 102. It is taken before the new slot enters the map.
    const uint64_t seed = config_.seed ? config_.seed + rooms_.size() : std::random_device{}();
    const net::RoomCode code = newCode();
    RoomSlot& slot = rooms_[code];
    slot.room = std::make_unique<net::Room>(code, isPrivate, rc, seed);
    slot.timer = std::make_unique<RoomTimer>(io_);
    // Each room at its own point of the step: the golden ratio's multiples spread any number
    // of rooms evenly.
    const double phase = std::fmod(static_cast<double>(roomsMade_++) * 0.6180339887498949, 1.0);
    // With steps of 16667 microseconds the first three rooms start at offsets of about 0, 10300
    // and 3934.
    slot.timer->next = std::chrono::steady_clock::now() +
                       std::chrono::microseconds(static_cast<int64_t>(phase * config_.stepMicros));
    schedule(slot, code);
    return &slot;
}

net::ServerMessage Server::hello(Connection& c, const net::Hello& h) {
    using net::RefuseReason;
    if (h.version != net::kProtocolVersion) return net::Refused{RefuseReason::UpdateNeeded};
    RoomSlot* slot = nullptr;
    std::optional<net::PlayerId> player;
    // Handled ahead of the draining check, so players of a running match can still come back
    // during a drain.
    if (h.intent == net::Intent::Reconnect) {
        auto it = rooms_.find(h.code);
        if (it == rooms_.end()) return net::Refused{RefuseReason::NoSuchRoom};
        slot = &it->second;
        player = slot->room->findByToken(h.token);
        if (!player) return net::Refused{RefuseReason::NoSuchRoom};
        if (slot->room->isConnected(*player)) {
            // The old connection is gone from the client's side but not yet from ours: the
            // token's owner takes over.
            if (auto old = slot->connections[*player].lock()) {
                // With its room cleared, the old connection's later closed() finds nothing to
                // detach and cannot disconnect the player who has just taken over.
                old->room.reset();
                old->close();
            }
            slot->room->disconnect(*player);
        }
        if (!slot->room->reconnect(*player)) return net::Refused{RefuseReason::NoSuchRoom};
        ++stats_.reconnects;
    } else {
        if (draining_) return net::Refused{RefuseReason::Draining};
        if (h.intent == net::Intent::JoinCode) {
            auto it = rooms_.find(h.code);
            if (it == rooms_.end()) return net::Refused{RefuseReason::NoSuchRoom};
            slot = &it->second;
        } else if (h.intent == net::Intent::QuickPlay) {
            // Takes the first public room with a seat, in code order. If there is none, slot stays
            // null and a room is created below; an unknown join code has already been refused by
            // then.
            for (auto& [code, s] : rooms_)
                if (!s.room->isPrivate() && s.room->hasSeat()) {
                    slot = &s;
                    break;
                }
        }
        if (!slot) slot = create(h.intent == net::Intent::CreatePrivate);
        if (!slot) return net::Refused{RefuseReason::Busy};
        const net::Token token = newToken();
        player = slot->room->join(h.name, h.skin, token);
        if (!player) return net::Refused{RefuseReason::RoomFull};
        ++stats_.joins;
    }
    // The binding goes both ways: input() finds the room through the connection, and stepRoom()
    // finds the connection through the slot. The slot's pointer is weak and does not keep the
    // connection alive.
    c.room = slot->room->code();
    c.player = *player;
    slot->connections[*player] = c.weak_from_this();
    const net::RoomConfig& rc = slot->room->config();
    net::Welcome w;
    w.code = slot->room->code();
    // The token goes to its owner alone and is never logged.
    w.token = slot->room->tokenOf(*player);
    w.stepsPerSecond = static_cast<uint16_t>(rc.rules.stepsPerSecond);
    w.matchSteps = static_cast<uint32_t>(rc.rules.matchSteps);
    w.challenge = rc.rules.isChallenge() ? 1 : 0;
    w.snapshotEvery = static_cast<uint8_t>(rc.snapshotEvery);
    return w;
}

void Server::input(Connection& c, const net::Input& in) {
    // The connection must have been bound by hello(), as its room is dereferenced unchecked; input
    // for a room already erased is dropped.
    auto it = rooms_.find(*c.room);
    if (it != rooms_.end()) it->second.room->input(c.player, in);
}

net::Room* Server::detach(Connection& c) {
    if (!c.room) return nullptr;
    auto it = rooms_.find(*c.room);
    // Cleared before anything else can return, so a second call does nothing: closed() after
    // leave() has no further effect.
    c.room.reset();
    if (it == rooms_.end()) return nullptr;
    auto conn = it->second.connections.find(c.player);
    // A newer connection of the same person may have taken over.
    if (conn == it->second.connections.end() || conn->second.lock().get() != &c) return nullptr;
    it->second.connections.erase(conn);
    return it->second.room.get();
}

void Server::closed(Connection& c) {
    // Only disconnects the player, whom hello() may later reconnect by token; leave() takes the
    // player out of the room instead.
    if (net::Room* room = detach(c)) room->disconnect(c.player);
}

void Server::leave(Connection& c) {
    if (net::Room* room = detach(c)) room->leave(c.player);
}

void Server::schedule(RoomSlot& slot, const net::RoomCode& code) {
    slot.timer->timer.expires_at(slot.timer->next);
    // Captures the code rather than the slot, which may be erased before the handler runs.
    // Destroying the timer cancels the wait, and the handler then sees an error and does not step.
    slot.timer->timer.async_wait([this, code](boost::system::error_code ec) {
        if (!ec) stepRoom(code);
    });
}

void Server::stepRoom(const net::RoomCode& code) {
    auto it = rooms_.find(code);
    if (it == rooms_.end()) return;
    RoomSlot& slot = it->second;
    const auto start = std::chrono::steady_clock::now();
    const std::clock_t cpuStart = std::clock();
    const auto due = slot.timer->next;
    slot.room->step();
    for (auto c = slot.connections.begin(); c != slot.connections.end();) {
        auto conn = c->second.lock();
        // Advances before sending, so the loop would survive this entry being erased from within
        // send().
        ++c;
        if (!conn) continue;
        for (auto& m : slot.room->takeOutbox(conn->player)) conn->send(std::move(m));
    }
    ++stats_.ticks;
    // clock() counts processor time of the whole process, here turned into microseconds.
    stats_.tickCpu.add(static_cast<int64_t>(static_cast<double>(std::clock() - cpuStart) * 1e6 / CLOCKS_PER_SEC));
    stats_.late.add(std::chrono::duration_cast<std::chrono::microseconds>(start - due).count());
    if (slot.room->isOver() || slot.room->isEmpty()) {
        // The callback runs while the room still exists. Connections then lose their room before
        // finish(), so their closing does not reach into it, and the erase comes last because it
        // destroys slot and its timer. No new wait is scheduled.
        if (onRoomClosed) onRoomClosed(*slot.room);
        for (auto& [p, weak] : slot.connections)
            if (auto conn = weak.lock()) {
                conn->room.reset();
                conn->finish();
            }
        rooms_.erase(it);
        stats_.tick.add(std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count());
        if (draining_ && rooms_.empty()) stop();
        return;
    }
    stats_.tick.add(std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count());
    const auto step = std::chrono::microseconds(config_.stepMicros);
    // Counted from the due time, not from now, so delays do not add up. A room three steps late
    // gets deadlines already past, and its timer fires at once until it has caught up.
    slot.timer->next += step;
    // A room held up (a busy or preempted thread) catches up on up to a second of steps, so
    // that its clock keeps the fixed rate; after a longer hold-up it goes on from now.
    if (slot.timer->next + kCatchUpSteps * step < start) slot.timer->next = start;
    schedule(slot, code);
}

std::string Server::metrics() const {
    std::ostringstream o;
    // One name and value to a line. Each p99 copies its ring, so that cost falls on reading the
    // metrics and not on the steps.
    o << "rooms " << rooms_.size() << "\nplayers " << playerCount() << "\nticks " << stats_.ticks << "\ntick_p99_us "
      << stats_.tick.p99() << "\ntick_cpu_p99_us " << stats_.tickCpu.p99() << "\nlate_p99_us " << stats_.late.p99() << "\nbytes_down " << stats_.bytesDown << "\nbytes_up " << stats_.bytesUp << "\njoins "
      << stats_.joins << "\nreconnects " << stats_.reconnects << "\ndropped " << stats_.dropped << "\ndraining "
      << (draining_ ? 1 : 0) << "\n";
    return o.str();
}

} // namespace server
