#pragma once
// A client with no screen: joins a room over WebSocket, steers by a function of its view and
// keeps what the server told it. The tests and the load run play with these.
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <boost/asio/io_context.hpp>
#include "net/ClientState.h"

namespace server {

class HeadlessClient : public std::enable_shared_from_this<HeadlessClient> {
public:
    HeadlessClient(boost::asio::io_context& io, std::string host, uint16_t port, net::Hello hello, int stepMicros);
    ~HeadlessClient();

    void start();
    void close();
    // Sends bytes as one binary message, whatever they are (the hostile tests).
    void sendRaw(std::vector<uint8_t> bytes);

    // The command for the next step (default: wander in wide turns).
    std::function<sim::Command(const HeadlessClient&)> steer;
    int inputEvery = 3;            // steps between two Inputs
    bool sendInputs = true;
    bool sayHello = true;          // false: a client that connects and says nothing
    bool readMessages = true;      // false: a client that stops reading
    std::function<void(HeadlessClient&)> onMessage;

    net::ClientState state;
    bool connected = false;
    bool closed = false;
    bool badMessage = false;       // the server sent something this client could not read
    uint64_t bytesDown = 0, bytesUp = 0;
    uint64_t steps = 0;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    void read();
    void tick();
    void write(std::vector<uint8_t> bytes);
    void pump();
};

} // namespace server
