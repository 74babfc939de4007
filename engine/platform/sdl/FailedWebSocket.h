#pragma once
// A connection that could not even start (a bad address, an unreadable trust store): Failed at
// once, with the reason.
#include <string>
#include "engine/net/WebSocket.h"

namespace kite {

class FailedWebSocket final : public WebSocket {
public:
    explicit FailedWebSocket(std::string why) : why_(std::move(why)) {}
    void send(std::span<const uint8_t>) override {}
    bool poll(std::vector<uint8_t>&) override { return false; }
    SocketState state() const override { return SocketState::Failed; }
    std::string error() const override { return why_; }
    void close() override {}

private:
    std::string why_;
};

} // namespace kite
