#pragma once
// The desktop's two kinds of WebSocket connection, each compiled in a file of its own.
#include <memory>
#include "engine/net/WebSocket.h"

namespace kite {

std::unique_ptr<WebSocket> openPlainWebSocket(SocketAddress address);
// Failed at once when the trust (the system's, options.extraAuthority) cannot be read.
std::unique_ptr<WebSocket> openSecureWebSocket(SocketAddress address, const SocketOptions& options);

} // namespace kite
