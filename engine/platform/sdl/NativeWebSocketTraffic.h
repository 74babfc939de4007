#pragma once
// A desktop WebSocket connection once open: the WebSocket's own timeouts, and the reading.
#include "engine/platform/sdl/NativeWebSocket.h"

namespace kite::native_socket {

template <class Stream>
void NativeWebSocket<Stream>::opened() {
    beast::get_lowest_layer(ws_).expires_never();
    websocket::stream_base::timeout t = websocket::stream_base::timeout::suggested(beast::role_type::client);
    t.handshake_timeout = kConnectTimeout;
    ws_.set_option(t);
    state_ = SocketState::Open;
    read();
}

} // namespace kite::native_socket
