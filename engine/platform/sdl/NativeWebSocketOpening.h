/*
 * Runs the opening as a chain on the socket's thread: the completion of one asynchronous step
 * starts the next, ending in opened(). An error goes to fail(), which keeps the first reason,
 * turns Connecting into Failed and shuts the socket. Since close() may shut it between two steps,
 * shut_ is checked before a new operation starts.
 */
#pragma once
// How a desktop WebSocket connection opens: the address resolved, the socket connected, for
// wss the TLS handshake (the certificate checked for the host), then the WebSocket handshake.
#include "engine/platform/sdl/NativeWebSocket.h"

namespace kite::native_socket {

template <class Stream>
void NativeWebSocket<Stream>::resolve() {
    if (shut_) return;
    resolver_.async_resolve(address_.host, std::to_string(address_.port),
                            [this](beast::error_code ec, tcp::resolver::results_type results) {
        if (ec) return fail("cannot find " + address_.host + ": " + ec.message());
        connect(results);
    });
}

template <class Stream>
void NativeWebSocket<Stream>::connect(const tcp::resolver::results_type& results) {
    if (shut_) return;
    // The deadline is renewed for each stage, so once resolved, a wss connection may take up to 3
    // x 5 = 15 seconds to open, a plain one 10.
    beast::get_lowest_layer(ws_).expires_after(kConnectTimeout);
    beast::get_lowest_layer(ws_).async_connect(results, [this](beast::error_code ec, const tcp::endpoint&) {
        if (ec) return fail("cannot connect: " + ec.message());
        beast::get_lowest_layer(ws_).socket().set_option(tcp::no_delay(true));
        secure();
    });
}

template <class Stream>
void NativeWebSocket<Stream>::secure() {
    // Chosen at compile time, since a plain stream has no TLS calls to compile.
    if constexpr (kSecure) {
        if (shut_) return;
        SSL* handle = ws_.next_layer().native_handle();
        // Must come before the handshake, during which the certificate is checked.
        if (!expectHost(handle, address_.host)) return fail("cannot ask for a certificate of " + address_.host);
        beast::get_lowest_layer(ws_).expires_after(kConnectTimeout);
        ws_.next_layer().async_handshake(ssl::stream_base::client, [this](beast::error_code ec) {
            if (ec) return fail(handshakeProblem(ws_.next_layer().native_handle(), ec));
            handshake();
        });
    } else {
        handshake();
    }
}

template <class Stream>
void NativeWebSocket<Stream>::handshake() {
    if (shut_) return;
    ws_.binary(true);
    ws_.read_message_max(kMaxMessage);
    beast::get_lowest_layer(ws_).expires_after(kConnectTimeout);
    const std::string host = address_.host + ":" + std::to_string(address_.port);
    ws_.async_handshake(host, address_.path, [this](beast::error_code ec) {
        if (ec) return fail("no WebSocket there: " + ec.message());
        opened();
    });
}

} // namespace kite::native_socket
