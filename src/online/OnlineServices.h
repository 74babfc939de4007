#pragma once
// What the game knows about playing online: the server quick play and private rooms go to, and
// (on a desktop) how to host rooms itself on the local network. Owned by the application for
// the whole run; screens hold a back-reference.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "engine/net/WebSocket.h"
#include "net/Protocol.h"

namespace online {

// A room server inside the game, serving the local network (and the browser build, when the
// game has one beside it).
class RoomHost {
public:
    virtual ~RoomHost() = default;
    // Starts listening; false with the reason when it cannot.
    virtual bool start(std::string& error) = 0;
    // The host's own seat: the server on this machine.
    virtual std::string loopbackSocket() const = 0;
    // What a phone on the network opens: "ws://192.168.1.20:8480/play" and, when the page is
    // served, "http://192.168.1.20:8480/" ("" otherwise).
    virtual std::string networkSocket() const = 0;
    virtual std::string networkPage() const = 0;
};

// A QR code: width x width modules, true for dark, rows top first.
struct QrCode {
    int width = 0;
    std::vector<bool> dark;
};

class OnlineServices {
public:
    static constexpr const char* kDefaultServer = "ws://127.0.0.1:8480/play";

    // Where quick play and private rooms are made.
    std::string server = kDefaultServer;
    // The page of the browser build that friends open (""; unknown for that server).
    std::string page;
    // How connections are made (wss: one more certificate authority to trust).
    kite::SocketOptions sockets;
    // Makes the room server inside the game; empty where the game cannot host (the browser).
    std::function<std::unique_ptr<RoomHost>()> makeHost;
    // Draws a link as a QR code; empty where the game has no encoder.
    std::function<std::optional<QrCode>(const std::string&)> makeQr;

    bool canHost() const { return static_cast<bool>(makeHost); }
    // Opens a new connection to that socket each time it is called.
    std::function<std::unique_ptr<kite::WebSocket>()> connector(const std::string& socket) const;
    // Starts hosting once (a second call keeps the running host); false with the reason.
    bool startHosting(std::string& error);
    RoomHost* host() const { return host_.get(); }

private:
    std::unique_ptr<RoomHost> host_;
};

// The link that opens a room in the browser build: page?room=CODE, with &server=SOCKET when the
// server is not the one beside the page; "" when there is no page.
std::string roomLink(const std::string& page, const net::RoomCode& code, const std::string& socket);
// The WebSocket endpoint beside a page ("http://h:p/x/" -> "ws://h:p/play"), "" for no http(s) page.
std::string socketBeside(const std::string& page);

} // namespace online
