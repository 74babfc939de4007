#pragma once
// The online rooms behind a WebSocket endpoint ("/play"), with "/healthz" and "/readyz" for an
// orchestrator and "/metrics" for the load run. One thread: the rooms step on a timer in the
// same io_context that serves the connections, so nothing is shared between threads.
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

struct ServerStats {
    uint64_t ticks = 0;
    uint64_t bytesDown = 0;   // WebSocket payloads sent
    uint64_t bytesUp = 0;     // and received
    uint64_t joins = 0;
    uint64_t reconnects = 0;
    uint64_t dropped = 0;     // connections closed for bad input, speed or not reading
    std::vector<uint32_t> tickMicros;   // the last ticks' durations, a ring
    size_t tickAt = 0;
    // The tick time below which 99 in 100 of the recorded ticks stayed.
    uint32_t tickP99() const;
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
    bool admit(const std::string& address);   // false: too many connections from it
    void release(const std::string& address);
    ServerStats& mutableStats() { return stats_; }
    // False once the server is gone: connections that outlive it (an io_context shutting down
    // destroys their handlers later) must not call back.
    std::shared_ptr<const bool> alive() const { return alive_; }

private:
    struct RoomSlot {
        std::unique_ptr<net::Room> room;
        std::map<net::PlayerId, std::weak_ptr<Connection>> connections;
    };
    void tick();
    void stop();
    void schedule();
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
    struct Timer;
    std::unique_ptr<Timer> timer_;
    std::chrono::steady_clock::time_point next_;
};

} // namespace server
