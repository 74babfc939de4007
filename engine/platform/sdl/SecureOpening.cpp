// The way in of wss connections (SecureWebSocket.cpp has the rest).
#include "engine/platform/sdl/NativeWebSocketOpening.h"

namespace kite::native_socket {

template void NativeWebSocket<SecureStream>::resolve();
template void NativeWebSocket<SecureStream>::connect(const tcp::resolver::results_type&);
template void NativeWebSocket<SecureStream>::secure();
template void NativeWebSocket<SecureStream>::handshake();

} // namespace kite::native_socket
