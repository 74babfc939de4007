// wss connections, but for the way in (SecureOpening.cpp).
#include "engine/platform/sdl/FailedWebSocket.h"
#include "engine/platform/sdl/NativeSockets.h"
#include "engine/platform/sdl/NativeWebSocketTraffic.h"
#include "engine/platform/sdl/TlsTrust.h"

namespace kite {
namespace native_socket {

// Instantiated here for the TLS stream alone, from the template's body in the included header.
template void NativeWebSocket<SecureStream>::opened();

} // namespace native_socket

// A context that cannot be made gives a FailedWebSocket built with the reason, so the caller gets
// an object rather than null.
std::unique_ptr<WebSocket> openSecureWebSocket(SocketAddress address, const SocketOptions& options) {
    std::string error;
    auto tls = makeTlsClientContext(options.extraAuthority, error);
    if (!tls) return std::make_unique<FailedWebSocket>(error);
    return std::make_unique<native_socket::NativeWebSocket<native_socket::SecureStream>>(std::move(address), std::move(tls));
}

} // namespace kite
