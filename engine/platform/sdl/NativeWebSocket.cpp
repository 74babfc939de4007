// The desktop's openWebSocket: ws:// and wss:// addresses to their connections.
#include "engine/net/WebSocket.h"
#include "engine/platform/sdl/FailedWebSocket.h"
#include "engine/platform/sdl/NativeSockets.h"

namespace kite {

std::unique_ptr<WebSocket> openWebSocket(const std::string& url, const SocketOptions& options) {
    SocketAddress address;
    if (!parseSocketAddress(url, address)) return std::make_unique<FailedWebSocket>("not a ws:// or wss:// address: " + url);
    if (!address.secure) return openPlainWebSocket(std::move(address));
    return openSecureWebSocket(std::move(address), options);
}

} // namespace kite
