/*
 * Instantiates the connection template for the unencrypted stream, which needs both headers for
 * the member definitions they hold.
 */
#include "engine/platform/sdl/NativeSockets.h"
#include "engine/platform/sdl/NativeWebSocketOpening.h"
#include "engine/platform/sdl/NativeWebSocketTraffic.h"

namespace kite {

std::unique_ptr<WebSocket> openPlainWebSocket(SocketAddress address) {
    return std::make_unique<native_socket::NativeWebSocket<native_socket::PlainStream>>(std::move(address));
}

} // namespace kite
