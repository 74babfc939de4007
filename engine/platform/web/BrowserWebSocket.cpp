// The browser's WebSocket, through emscripten's binding. Its events come on the page's main
// thread between two frames; they only fill the inbox that the frame loop drains.
#include <deque>
#include <emscripten/websocket.h>
#include "engine/net/WebSocket.h"

namespace kite {
namespace {

// A server's message is at most this big; a bigger one ends the connection.
constexpr uint32_t kMaxMessage = 1 << 20;

// Closed and Failed are final: each change of state_ checks the current state first, so a late
// event cannot revive a connection. The callbacks hold a raw pointer to this object, so it must
// keep its address for as long as the socket lives.
class BrowserWebSocket final : public WebSocket {
public:
    explicit BrowserWebSocket(const std::string& url) {
        EmscriptenWebSocketCreateAttributes attributes;
        emscripten_websocket_init_create_attributes(&attributes);
        attributes.url = url.c_str();
        attributes.protocols = nullptr;
        attributes.createOnMainThread = EM_TRUE;
        socket_ = emscripten_websocket_new(&attributes);
        // A zero or negative handle means that no socket was made. It is set to 0 so that the
        // destructor skips closing and deleting it.
        if (socket_ <= 0) {
            socket_ = 0;
            state_ = SocketState::Failed;
            error_ = "the browser refused the address " + url;
            return;
        }
        emscripten_websocket_set_onopen_callback(socket_, this, onOpen);
        emscripten_websocket_set_onmessage_callback(socket_, this, onMessage);
        emscripten_websocket_set_onerror_callback(socket_, this, onError);
        emscripten_websocket_set_onclose_callback(socket_, this, onClose);
    }

    ~BrowserWebSocket() override {
        if (!socket_) return;
        // Does nothing if the connection has already ended. The handle is still deleted
        // afterwards, because neither close() nor end() frees it.
        close();
        emscripten_websocket_delete(socket_);
    }

    void send(std::span<const uint8_t> bytes) override {
        // Bytes given before the connection opens or after it ends are dropped, not queued, so the
        // caller waits for Open.
        if (state_ != SocketState::Open) return;
        emscripten_websocket_send_binary(socket_, const_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
    }

    // Hands out one message a call, oldest first, and leaves the argument untouched when there is
    // none. The state is not consulted, so messages that came before the end can still be read
    // after it.
    bool poll(std::vector<uint8_t>& message) override {
        if (inbox_.empty()) return false;
        message = std::move(inbox_.front());
        inbox_.pop_front();
        return true;
    }

    SocketState state() const override { return state_; }
    std::string error() const override { return error_; }

    void close() override {
        if (state_ == SocketState::Closed || state_ == SocketState::Failed) return;
        state_ = SocketState::Closed;
        emscripten_websocket_close(socket_, 1000, "");
    }

private:
    static EM_BOOL onOpen(int, const EmscriptenWebSocketOpenEvent*, void* self) {
        auto* s = static_cast<BrowserWebSocket*>(self);
        // An open event that comes after close() must not turn Closed back into Open.
        if (s->state_ == SocketState::Connecting) s->state_ = SocketState::Open;
        return EM_TRUE;
    }
    static EM_BOOL onMessage(int, const EmscriptenWebSocketMessageEvent* e, void* self) {
        auto* s = static_cast<BrowserWebSocket*>(self);
        if (s->state_ != SocketState::Open) return EM_TRUE;
        // A message of exactly 1,048,576 bytes still passes; one byte more does not.
        if (e->isText || e->numBytes > kMaxMessage) {
            s->end(SocketState::Closed, "the server sent what this game cannot read");
            return EM_TRUE;
        }
        // Copied, because the event's buffer is only lent for the length of the callback.
        s->inbox_.emplace_back(e->data, e->data + e->numBytes);
        return EM_TRUE;
    }
    static EM_BOOL onError(int, const EmscriptenWebSocketErrorEvent*, void* self) {
        auto* s = static_cast<BrowserWebSocket*>(self);
        s->end(s->state_ == SocketState::Connecting ? SocketState::Failed : SocketState::Closed, "the connection failed");
        return EM_TRUE;
    }
    static EM_BOOL onClose(int, const EmscriptenWebSocketCloseEvent*, void* self) {
        auto* s = static_cast<BrowserWebSocket*>(self);
        s->end(s->state_ == SocketState::Connecting ? SocketState::Failed : SocketState::Closed, "closed by the server");
        return EM_TRUE;
    }
    void end(SocketState to, const char* why) {
        // The first reason stays. When a connection attempt fails, the error event sets Failed and
        // its text, and the close event that follows changes neither.
        if (error_.empty()) error_ = why;
        if (state_ == SocketState::Connecting || state_ == SocketState::Open) state_ = to;
    }

    EMSCRIPTEN_WEBSOCKET_T socket_ = 0;
    SocketState state_ = SocketState::Connecting;
    std::string error_;
    std::deque<std::vector<uint8_t>> inbox_;
};

} // namespace

// The result is never null: a refused address gives an object whose state() is Failed and whose
// error() says why.
std::unique_ptr<WebSocket> openWebSocket(const std::string& url, const SocketOptions&) {
    return std::make_unique<BrowserWebSocket>(url);
}

} // namespace kite
