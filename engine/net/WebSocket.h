#pragma once
// A WebSocket client connection carrying binary messages, as the platform provides it (a
// native socket on its own thread, or the browser's WebSocket). Nothing here blocks: opening
// returns at once, messages arrive in a queue that the frame loop drains with poll().
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kite {

enum class SocketState { Connecting, Open, Closed, Failed };

class WebSocket {
public:
    virtual ~WebSocket() = default;
    // Queues one binary message (dropped unless the connection is open).
    virtual void send(std::span<const uint8_t> bytes) = 0;
    // Takes the oldest message received; false when none is waiting.
    virtual bool poll(std::vector<uint8_t>& message) = 0;
    virtual SocketState state() const = 0;
    // Why the connection failed or closed ("" while it is fine).
    virtual std::string error() const = 0;
    // Closes the connection; nothing more is sent or received.
    virtual void close() = 0;
};

// The parts of a "ws://host:port/path" or "wss://..." address; false when it is not one.
struct SocketAddress {
    bool secure = false;
    std::string host;
    uint16_t port = 0;
    std::string path = "/";
};
bool parseSocketAddress(const std::string& url, SocketAddress& out);

struct SocketOptions {
    // wss: a PEM file of one more certificate authority to trust (a self-hosted server's), beside
    // the system's. The certificate and the host name are checked either way. The browser has
    // its own trust and ignores it.
    std::string extraAuthority;
};

// Starts connecting to the address; the connection reports Failed when it cannot be reached
// (or, for wss, when the server's certificate is not trusted or not for that host).
// Defined by the platform backend.
std::unique_ptr<WebSocket> openWebSocket(const std::string& url, const SocketOptions& options = {});

} // namespace kite
