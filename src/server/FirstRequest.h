/*
 * Reads one request under a deadline, then either hands the stream to startSession or writes a
 * single response and shuts the socket down. Each pending operation holds a shared pointer to the
 * object, which keeps the stream, buffer and request alive until its handler runs; the object must
 * therefore be owned by a shared_ptr before run is called. Every path that ends here gives the
 * address back through release, once; the upgrade path does not.
 */
#pragma once
// The first HTTP request of a connection, over a plain or a TLS stream: a WebSocket upgrade on
// /play becomes a Session; /healthz, /readyz, /metrics and the served files are answered and
// the connection closes. Made by the transports alone (PlainTransport.cpp, TlsTransport.cpp).
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include "server/Server.h"
#include "server/SessionStart.h"
#include "server/StaticFiles.h"

namespace server {

template <class Stream>
class FirstRequest : public std::enable_shared_from_this<FirstRequest<Stream>> {
    using ErrorCode = boost::beast::error_code;

public:
    // Counted from run and not renewed for the response: a read that took 3 s leaves 2 s for the
    // write.
    static constexpr auto kReadTime = std::chrono::seconds(5);

    FirstRequest(Server& server, Stream stream, std::string address)
        : server_(server), stream_(std::move(stream)), address_(std::move(address)) {}

    void run() {
        boost::beast::get_lowest_layer(stream_).expires_after(kReadTime);
        boost::beast::http::async_read(stream_, buffer_, req_, [self = this->shared_from_this()](ErrorCode ec, size_t) {
            // A timeout or a malformed request also lands here, and the client gets no answer.
            if (ec) return self->server_.release(self->address_);
            self->route();
        });
    }

private:
    void route() {
        namespace http = boost::beast::http;
        namespace websocket = boost::beast::websocket;
        // The target must match exactly: an upgrade on another path, or on /play with a query, is
        // answered below like a plain request.
        if (websocket::is_upgrade(req_) && req_.target() == "/play") {
            // The deadline must go before the stream is moved, or it would cut the session off
            // after a few seconds. After the move this object must not use the stream.
            boost::beast::get_lowest_layer(stream_).expires_never();
            startSession(server_, std::move(stream_), address_, std::move(req_));
            return;
        }
        // Shared because async_write only refers to the response; the handler's copy keeps it
        // alive until the write is done.
        auto res = std::make_shared<http::response<http::string_body>>();
        res->version(req_.version());
        res->set(http::field::content_type, "text/plain");
        res->keep_alive(false);
        const auto target = req_.target();
        if (target == "/healthz") {
            res->result(http::status::ok);
            res->body() = "ok\n";
        } else if (target == "/readyz") {
            // With maxRooms at 100, 99 rooms still give 200 and the hundredth turns it to 503. The
            // body names draining first, even when the rooms are full too.
            const bool ready = !server_.draining() && server_.roomCount() < server_.config().maxRooms;
            res->result(ready ? http::status::ok : http::status::service_unavailable);
            res->body() = server_.draining() ? "draining\n" : ready ? "ready\n" : "full\n";
        } else if (target == "/metrics") {
            res->result(http::status::ok);
            res->body() = server_.metrics();
        } else if (auto file = req_.method() == http::verb::get
                                   ? readServedFile(server_.config().webFolder, std::string_view(target.data(), target.size()))
                                   : std::nullopt) {
            // Files are looked up for GET alone; other methods fall through to 404, while the
            // three fixed paths above accept any method.
            res->result(http::status::ok);
            res->set(http::field::content_type, file->type);
            res->set(http::field::cache_control, "no-cache");
            res->body() = std::move(file->bytes);
        } else {
            res->result(http::status::not_found);
            res->body() = "not found\n";
        }
        // Sets the content length from the body, so it must come after the last change to it.
        res->prepare_payload();
        http::async_write(stream_, *res, [self = this->shared_from_this(), res](ErrorCode, size_t) {
            // The error is taken and ignored, because a client that has already gone would
            // otherwise make shutdown throw before the release.
            ErrorCode ec;
            boost::beast::get_lowest_layer(self->stream_).socket().shutdown(boost::asio::ip::tcp::socket::shutdown_both, ec);
            self->server_.release(self->address_);
        });
    }

    Server& server_;
    Stream stream_;
    std::string address_;
    boost::beast::flat_buffer buffer_;
    boost::beast::http::request<boost::beast::http::string_body> req_;
};

} // namespace server
