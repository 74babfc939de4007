#pragma once
// The room server inside the game (HOST in the online menu): the same server as brevon-server,
// on a thread of its own, listening on the local network and serving the browser build when
// one sits beside the program.
#include <memory>
#include <string>
#include "online/OnlineServices.h"

class HostedServer final : public online::RoomHost {
public:
    // webFolder: the browser build to serve ("" for none); port 0 takes any free one.
    HostedServer(std::string webFolder, uint16_t port);
    ~HostedServer() override;

    bool start(std::string& error) override;
    std::string loopbackSocket() const override;
    std::string networkSocket() const override;
    std::string networkPage() const override;
    uint16_t port() const { return port_; }

    // This machine's address on its network (the one a route outside would leave from), or
    // 127.0.0.1 when it has none.
    static std::string lanAddress();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string webFolder_;
    uint16_t wantedPort_;
    uint16_t port_ = 0;
    std::string address_;
};

// The QR code of a text (a room's link), by libqrencode.
std::optional<online::QrCode> encodeQr(const std::string& text);
