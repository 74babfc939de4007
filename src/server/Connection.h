#pragma once
// One client's connection as the server sees it: a WebSocket over TCP or TLS, a bounded queue
// of messages to send, and the room and person it speaks for.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>
#include "net/Protocol.h"
#include "net/Room.h"

namespace server {

class Connection : public std::enable_shared_from_this<Connection> {
public:
    virtual ~Connection() = default;
    // Queues a message; a connection whose queue is past the limit is closed instead.
    virtual void send(std::vector<uint8_t> bytes) = 0;
    // Closes after what is queued has gone.
    virtual void finish() = 0;
    virtual void close() = 0;

    const std::string& address() const { return address_; }
    std::optional<net::RoomCode> room;
    net::PlayerId player = 0;
    // Inputs it may still send: one more each step's time, a few saved up at most.
    int inputBudget = 30;

protected:
    explicit Connection(std::string address) : address_(std::move(address)) {}

private:
    std::string address_;
};

} // namespace server
