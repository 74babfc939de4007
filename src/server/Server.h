#pragma once
// The online rooms behind a WebSocket endpoint ("/play"), with "/healthz" and "/readyz" for an
// orchestrator and "/metrics" for the load run. One thread: each room steps on a timer of its
// own in the same io_context that serves the connections, so nothing is shared between threads;
// the rooms' timers are spread over the step, so that no moment holds every room's work.
#include <chrono>
#include <functional>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include <boost/asio/io_context.hpp>
#include "net/Room.h"
#include "server/ServerConfig.h"

namespace server {

class Listener;
class Connection;

// A ring of the last durations, in microseconds.
struct TimeRing {
    std::vector<uint32_t> micros;
    size_t at = 0;
    void add(int64_t us);
    // The time below which 99 in 100 of the recorded ones stayed.
    uint32_t p99() const;
};

struct ServerStats {
    uint64_t ticks = 0;       // room steps
    uint64_t bytesDown = 0;   // WebSocket payloads sent
    uint64_t bytesUp = 0;     // and received
    uint64_t joins = 0;
    uint64_t reconnects = 0;
    uint64_t dropped = 0;     // connections closed for bad input, speed or not reading
    TimeRing tick;            // one room's step, its snapshots and their sending
    TimeRing tickCpu;         // the same in processor time: what a loaded machine does not add
    TimeRing late;            // how long after its time a room's step began
};

class Server {
public:
    Server(boost::asio::io_context& io, const ServerConfig& config);
    ~Server();

    // Listens and starts the rooms' timer; false (with the reason) when it cannot listen.
    bool start(std::string& error);
    uint16_t port() const;
    // No new players; the rooms play out; the server stops once the last one closes.
    void drain();
    bool draining() const { return draining_; }
    // Called once a drain has ended (the last room closed).
    std::function<void()> onStopped;
    // Called with a room as it closes (its match over, or nobody left).
    std::function<void(const net::Room&)> onRoomClosed;

    const ServerConfig& config() const { return config_; }
    const ServerStats& stats() const { return stats_; }
    int roomCount() const { return static_cast<int>(rooms_.size()); }
    // The open room of that code, or nullptr.
    const net::Room* findRoom(const net::RoomCode& code) const;
    int playerCount() const;
    std::string metrics() const;

    // ---- for the connections
    // A Hello: binds the connection to a room and a person, or says why not.
    net::ServerMessage hello(Connection& c, const net::Hello& h);
    void input(Connection& c, const net::Input& in);
    void closed(Connection& c);
    // The person said goodbye: out of the room now (the room closes at its next step if empty).
    void leave(Connection& c);
    bool admit(const std::string& address);   // false: too many connections from it
    void release(const std::string& address);
    ServerStats& mutableStats() { return stats_; }
    // False once the server is gone: connections that outlive it (an io_context shutting down
    // destroys their handlers later) must not call back.
    std::shared_ptr<const bool> alive() const { return alive_; }

private:
    struct RoomTimer;
    struct RoomSlot {
        RoomSlot();
        ~RoomSlot();
        RoomSlot(RoomSlot&&) noexcept;
        std::unique_ptr<net::Room> room;
        std::map<net::PlayerId, std::weak_ptr<Connection>> connections;
        std::unique_ptr<RoomTimer> timer;
    };
    // The connection's room, once the connection is no longer its person's; null if it was not.
    net::Room* detach(Connection& c);
    void stepRoom(const net::RoomCode& code);
    void stop();
    void schedule(RoomSlot& slot, const net::RoomCode& code);
    net::RoomCode newCode();
    net::Token newToken();
    RoomSlot* create(bool isPrivate);

    boost::asio::io_context& io_;
    ServerConfig config_;
    std::shared_ptr<Listener> listener_;
    std::map<net::RoomCode, RoomSlot> rooms_;
    std::map<std::string, int> perAddress_;
    ServerStats stats_;
    bool draining_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    uint64_t roomsMade_ = 0;
};

} // namespace server
