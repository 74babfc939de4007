#include "server/Server.h"
#include "server/StaticFiles.h"
#include <algorithm>
#include <cmath>
#include <ctime>
#include <deque>
#include <random>
#include <sstream>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include "server/Connection.h"

namespace server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

namespace {

constexpr auto kHandshakeTime = std::chrono::seconds(5);
// Inputs a client may save up: what a network stall of three seconds holds back and then lets
// through at once (one Input a step at most), so that an honest client survives it.
constexpr int kInputBudgetMax = 180;
constexpr size_t kTickRing = 4096;
constexpr int kCatchUpSteps = 60;
constexpr int kSendBuffer = 32 * 1024;

// The WebSocket side of a connection, over a plain or a TLS stream.
template <class Stream>
class Session final : public Connection {
public:
    Session(Server& server, websocket::stream<Stream> ws, std::string address)
        : Connection(std::move(address)), server_(server), alive_(server.alive()), ws_(std::move(ws)),
          helloTimer_(ws_.get_executor()) {}

    ~Session() override {
        if (*alive_) server_.release(address());
    }

    void run(http::request<http::string_body> req) {
        ws_.binary(true);
        ws_.read_message_max(net::kMaxClientMessage);
        ws_.set_option(websocket::stream_base::timeout::suggested(beast::role_type::server));
        ws_.async_accept(req, [self = shared(), this](beast::error_code ec) {
            if (ec) return gone();
            // A connection that says no Hello in time is let go.
            helloTimer_.expires_after(std::chrono::milliseconds(server_.config().helloMillis));
            helloTimer_.async_wait([self, this](beast::error_code tec) {
                if (!tec && !room && !finishing_) close();
            });
            read();
        });
    }

    void send(std::vector<uint8_t> bytes) override {
        if (closing_) return;
        queued_ += bytes.size();
        if (queued_ > server_.config().maxQueuedBytes) {
            // It stopped reading: drop it before it costs more memory.
            ++server_.mutableStats().dropped;
            close();
            return;
        }
        server_.mutableStats().bytesDown += bytes.size();
        queue_.push_back(std::move(bytes));
        if (!writing_) write();
    }

    void finish() override {
        finishing_ = true;
        if (!writing_ && queue_.empty()) close();
    }

    void close() override {
        if (closing_) return;
        closing_ = true;
        helloTimer_.cancel();
        queue_.clear();
        queued_ = 0;
        server_.closed(*this);
        beast::error_code ec;
        beast::get_lowest_layer(ws_).socket().shutdown(tcp::socket::shutdown_both, ec);
        beast::get_lowest_layer(ws_).socket().close(ec);
    }

private:
    std::shared_ptr<Session> shared() { return std::static_pointer_cast<Session>(shared_from_this()); }

    void gone() {
        if (!closing_) {
            closing_ = true;
            helloTimer_.cancel();
            server_.closed(*this);
        }
    }

    void read() {
        ws_.async_read(buffer_, [self = shared(), this](beast::error_code ec, size_t n) {
            if (ec) {
                // An oversized message ends here too.
                if (ec == websocket::error::message_too_big) ++server_.mutableStats().dropped;
                return gone();
            }
            if (closing_) return;
            server_.mutableStats().bytesUp += n;
            const auto data = buffer_.data();
            const std::span<const uint8_t> bytes(static_cast<const uint8_t*>(data.data()), data.size());
            const bool ok = ws_.got_binary() && handle(bytes);
            buffer_.consume(buffer_.size());
            if (!ok) {
                // A malformed or too-fast client: this connection only.
                ++server_.mutableStats().dropped;
                close();
                return;
            }
            read();
        });
    }

    bool handle(std::span<const uint8_t> bytes) {
        auto m = net::decodeClient(bytes);
        if (!m) return false;
        if (auto* h = std::get_if<net::Hello>(&*m)) {
            if (room) return false;   // one Hello per connection
            const net::ServerMessage answer = server_.hello(*this, *h);
            send(net::encode(answer));
            if (std::holds_alternative<net::Refused>(answer)) finish();
            return true;
        }
        if (!room) return false;
        if (auto* in = std::get_if<net::Input>(&*m)) {
            // One Input a step on average, by the clock (a busy server stepping late must not
            // blame its clients), with some saved up for the burst after a network stall.
            const auto now = std::chrono::steady_clock::now();
            const auto step = std::chrono::microseconds(server_.config().stepMicros);
            const auto earned = (now - refilled_) / step;
            if (earned > 0) {
                inputBudget = static_cast<int>(std::min<int64_t>(kInputBudgetMax, inputBudget + earned));
                refilled_ += earned * step;
            }
            if (--inputBudget < 0) return false;
            server_.input(*this, *in);
            return true;
        }
        finish();   // Leave
        return true;
    }

    void write() {
        if (queue_.empty()) {
            writing_ = false;
            if (finishing_) close();
            return;
        }
        writing_ = true;
        ws_.async_write(asio::buffer(queue_.front()), [self = shared(), this](beast::error_code ec, size_t) {
            if (closing_) return;
            if (ec) return gone();
            queued_ -= queue_.front().size();
            queue_.pop_front();
            write();
        });
    }

    Server& server_;
    std::shared_ptr<const bool> alive_;
    websocket::stream<Stream> ws_;
    asio::steady_timer helloTimer_;
    beast::flat_buffer buffer_;
    std::deque<std::vector<uint8_t>> queue_;
    size_t queued_ = 0;
    bool writing_ = false;
    bool finishing_ = false;
    bool closing_ = false;
    std::chrono::steady_clock::time_point refilled_ = std::chrono::steady_clock::now();
};

// Reads the first HTTP request of a connection: a WebSocket upgrade on /play, or a probe.
template <class Stream>
class Http : public std::enable_shared_from_this<Http<Stream>> {
public:
    Http(Server& server, Stream stream, std::string address)
        : server_(server), stream_(std::move(stream)), address_(std::move(address)) {}

    void run() {
        beast::get_lowest_layer(stream_).expires_after(kHandshakeTime);
        http::async_read(stream_, buffer_, req_, [self = this->shared_from_this()](beast::error_code ec, size_t) {
            if (ec) return self->server_.release(self->address_);
            self->route();
        });
    }

private:
    void route() {
        if (websocket::is_upgrade(req_) && req_.target() == "/play") {
            beast::get_lowest_layer(stream_).expires_never();
            auto s = std::make_shared<Session<Stream>>(server_, websocket::stream<Stream>(std::move(stream_)), address_);
            s->run(std::move(req_));
            return;
        }
        auto res = std::make_shared<http::response<http::string_body>>();
        res->version(req_.version());
        res->set(http::field::content_type, "text/plain");
        res->keep_alive(false);
        const auto target = req_.target();
        if (target == "/healthz") {
            res->result(http::status::ok);
            res->body() = "ok\n";
        } else if (target == "/readyz") {
            const bool ready = !server_.draining() && server_.roomCount() < server_.config().maxRooms;
            res->result(ready ? http::status::ok : http::status::service_unavailable);
            res->body() = server_.draining() ? "draining\n" : ready ? "ready\n" : "full\n";
        } else if (target == "/metrics") {
            res->result(http::status::ok);
            res->body() = server_.metrics();
        } else if (auto file = req_.method() == http::verb::get ? readServedFile(server_.config().webFolder, std::string_view(target.data(), target.size()))
                                                                : std::nullopt) {
            res->result(http::status::ok);
            res->set(http::field::content_type, file->type);
            res->set(http::field::cache_control, "no-cache");
            res->body() = std::move(file->bytes);
        } else {
            res->result(http::status::not_found);
            res->body() = "not found\n";
        }
        res->prepare_payload();
        http::async_write(stream_, *res, [self = this->shared_from_this(), res](beast::error_code, size_t) {
            beast::error_code ec;
            beast::get_lowest_layer(self->stream_).socket().shutdown(tcp::socket::shutdown_both, ec);
            self->server_.release(self->address_);
        });
    }

    Server& server_;
    Stream stream_;
    std::string address_;
    beast::flat_buffer buffer_;
    http::request<http::string_body> req_;
};

} // namespace

class Listener : public std::enable_shared_from_this<Listener> {
public:
    Listener(asio::io_context& io, Server& server) : io_(io), server_(server), acceptor_(io) {}

    bool listen(const ServerConfig& c, std::string& error) {
        beast::error_code ec;
        const auto address = asio::ip::make_address(c.address, ec);
        if (ec) {
            error = "bad address " + c.address;
            return false;
        }
        if (!c.certificate.empty() || !c.privateKey.empty()) {
            tls_ = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
            tls_->set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                              asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 |
                              asio::ssl::context::no_tlsv1_1);
            tls_->use_certificate_chain_file(c.certificate, ec);
            if (!ec) tls_->use_private_key_file(c.privateKey, asio::ssl::context::pem, ec);
            if (ec) {
                // The reason, never the key's contents.
                error = "cannot load the TLS certificate or key: " + ec.message();
                return false;
            }
        }
        const tcp::endpoint ep(address, c.port);
        acceptor_.open(ep.protocol(), ec);
        if (!ec) acceptor_.set_option(asio::socket_base::reuse_address(true), ec);
        if (!ec) acceptor_.bind(ep, ec);
        if (!ec) acceptor_.listen(asio::socket_base::max_listen_connections, ec);
        if (ec) {
            error = "cannot listen on " + c.address + ":" + std::to_string(c.port) + ": " + ec.message();
            return false;
        }
        return true;
    }

    uint16_t port() const { return acceptor_.local_endpoint().port(); }
    void accept() {
        acceptor_.async_accept(io_, [self = shared_from_this()](beast::error_code ec, tcp::socket s) {
            if (ec) {
                if (ec == asio::error::operation_aborted) return;
            } else {
                self->serve(std::move(s));
            }
            self->accept();
        });
    }
    void stop() {
        beast::error_code ec;
        acceptor_.close(ec);
    }

private:
    void serve(tcp::socket s) {
        beast::error_code ec;
        const auto remote = s.remote_endpoint(ec);
        if (ec) return;
        const std::string address = remote.address().to_string();
        if (!server_.admit(address)) return;   // the socket closes as it goes
        s.set_option(tcp::no_delay(true), ec);
        // A small kernel buffer: a client that stops reading fills our own bounded queue soon.
        s.set_option(asio::socket_base::send_buffer_size(kSendBuffer), ec);
        if (!tls_) {
            std::make_shared<Http<beast::tcp_stream>>(server_, beast::tcp_stream(std::move(s)), address)->run();
            return;
        }
        using Tls = beast::ssl_stream<beast::tcp_stream>;
        auto stream = std::make_shared<Tls>(beast::tcp_stream(std::move(s)), *tls_);
        beast::get_lowest_layer(*stream).expires_after(kHandshakeTime);
        stream->async_handshake(asio::ssl::stream_base::server, [this, stream, address](beast::error_code hec) {
            if (hec) return server_.release(address);
            std::make_shared<Http<Tls>>(server_, std::move(*stream), address)->run();
        });
    }

    asio::io_context& io_;
    Server& server_;
    tcp::acceptor acceptor_;
    std::unique_ptr<asio::ssl::context> tls_;
};

struct Server::RoomTimer {
    explicit RoomTimer(asio::io_context& io) : timer(io) {}
    asio::steady_timer timer;
    std::chrono::steady_clock::time_point next;
};

Server::RoomSlot::RoomSlot() = default;
Server::RoomSlot::~RoomSlot() = default;
Server::RoomSlot::RoomSlot(RoomSlot&&) noexcept = default;

void TimeRing::add(int64_t us) {
    const auto v = static_cast<uint32_t>(std::clamp<int64_t>(us, 0, UINT32_MAX));
    if (micros.size() < kTickRing) {
        micros.push_back(v);
    } else {
        micros[at] = v;
        at = (at + 1) % kTickRing;
    }
}

uint32_t TimeRing::p99() const {
    if (micros.empty()) return 0;
    std::vector<uint32_t> v = micros;
    const size_t at99 = v.size() * 99 / 100;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(at99), v.end());
    return v[at99];
}

Server::Server(asio::io_context& io, const ServerConfig& config) : io_(io), config_(config) {}

Server::~Server() {
    *alive_ = false;
    if (listener_) listener_->stop();
}

bool Server::start(std::string& error) {
    listener_ = std::make_shared<Listener>(io_, *this);
    if (!listener_->listen(config_, error)) return false;
    listener_->accept();
    return true;
}

uint16_t Server::port() const { return listener_ ? listener_->port() : 0; }

void Server::drain() {
    draining_ = true;
    if (rooms_.empty()) stop();
}

void Server::stop() {
    if (listener_) listener_->stop();
    if (onStopped) onStopped();
}

const net::Room* Server::findRoom(const net::RoomCode& code) const {
    auto it = rooms_.find(code);
    return it == rooms_.end() ? nullptr : it->second.room.get();
}

int Server::playerCount() const {
    int n = 0;
    for (const auto& [code, slot] : rooms_) n += slot.room->people();
    return n;
}

bool Server::admit(const std::string& address) {
    int& n = perAddress_[address];
    if (n >= config_.maxPerAddress) return false;
    ++n;
    return true;
}

void Server::release(const std::string& address) {
    auto it = perAddress_.find(address);
    if (it != perAddress_.end() && --it->second <= 0) perAddress_.erase(it);
}

net::RoomCode Server::newCode() {
    // Drawn from the system's entropy: a private room is found only by its code.
    std::random_device rd;
    net::RoomCode c{};
    do {
        for (char& ch : c) ch = net::kCodeAlphabet[rd() % net::kCodeAlphabet.size()];
    } while (rooms_.count(c));
    return c;
}

net::Token Server::newToken() {
    std::random_device rd;
    net::Token t{};
    for (uint8_t& b : t) b = static_cast<uint8_t>(rd());
    return t;
}

Server::RoomSlot* Server::create(bool isPrivate) {
    if (static_cast<int>(rooms_.size()) >= config_.maxRooms) return nullptr;
    net::RoomConfig rc;
    rc.rules = config_.challenge ? sim::Rules::challengeRules() : sim::Rules::classic();
    rc.rules.matchSteps = config_.matchSeconds * rc.rules.stepsPerSecond;
    rc.seats = config_.seats;
    rc.snapshotEvery = config_.snapshotEvery;
    rc.respawnSteps = std::max(1, config_.respawnSeconds * rc.rules.stepsPerSecond);
    rc.reconnectSteps = config_.reconnectSeconds * rc.rules.stepsPerSecond;
    const uint64_t seed = config_.seed ? config_.seed + rooms_.size() : std::random_device{}();
    const net::RoomCode code = newCode();
    RoomSlot& slot = rooms_[code];
    slot.room = std::make_unique<net::Room>(code, isPrivate, rc, seed);
    slot.timer = std::make_unique<RoomTimer>(io_);
    // Each room at its own point of the step: the golden ratio's multiples spread any number
    // of rooms evenly.
    const double phase = std::fmod(static_cast<double>(roomsMade_++) * 0.6180339887498949, 1.0);
    slot.timer->next = std::chrono::steady_clock::now() +
                       std::chrono::microseconds(static_cast<int64_t>(phase * config_.stepMicros));
    schedule(slot, code);
    return &slot;
}

net::ServerMessage Server::hello(Connection& c, const net::Hello& h) {
    using net::RefuseReason;
    if (h.version != net::kProtocolVersion) return net::Refused{RefuseReason::UpdateNeeded};
    RoomSlot* slot = nullptr;
    std::optional<net::PlayerId> player;
    if (h.intent == net::Intent::Reconnect) {
        auto it = rooms_.find(h.code);
        if (it == rooms_.end()) return net::Refused{RefuseReason::NoSuchRoom};
        slot = &it->second;
        player = slot->room->findByToken(h.token);
        if (!player) return net::Refused{RefuseReason::NoSuchRoom};
        if (slot->room->isConnected(*player)) {
            // The old connection is gone from the client's side but not yet from ours: the
            // token's owner takes over.
            if (auto old = slot->connections[*player].lock()) {
                old->room.reset();
                old->close();
            }
            slot->room->disconnect(*player);
        }
        if (!slot->room->reconnect(*player)) return net::Refused{RefuseReason::NoSuchRoom};
        ++stats_.reconnects;
    } else {
        if (draining_) return net::Refused{RefuseReason::Draining};
        if (h.intent == net::Intent::JoinCode) {
            auto it = rooms_.find(h.code);
            if (it == rooms_.end()) return net::Refused{RefuseReason::NoSuchRoom};
            slot = &it->second;
        } else if (h.intent == net::Intent::QuickPlay) {
            for (auto& [code, s] : rooms_)
                if (!s.room->isPrivate() && s.room->hasSeat()) {
                    slot = &s;
                    break;
                }
        }
        if (!slot) slot = create(h.intent == net::Intent::CreatePrivate);
        if (!slot) return net::Refused{RefuseReason::Busy};
        const net::Token token = newToken();
        player = slot->room->join(h.name, h.skin, token);
        if (!player) return net::Refused{RefuseReason::RoomFull};
        ++stats_.joins;
    }
    c.room = slot->room->code();
    c.player = *player;
    slot->connections[*player] = c.weak_from_this();
    const net::RoomConfig& rc = slot->room->config();
    net::Welcome w;
    w.code = slot->room->code();
    // The token goes to its owner alone and is never logged.
    w.token = slot->room->tokenOf(*player);
    w.stepsPerSecond = static_cast<uint16_t>(rc.rules.stepsPerSecond);
    w.matchSteps = static_cast<uint32_t>(rc.rules.matchSteps);
    w.challenge = rc.rules.isChallenge() ? 1 : 0;
    w.snapshotEvery = static_cast<uint8_t>(rc.snapshotEvery);
    return w;
}

void Server::input(Connection& c, const net::Input& in) {
    auto it = rooms_.find(*c.room);
    if (it != rooms_.end()) it->second.room->input(c.player, in);
}

void Server::closed(Connection& c) {
    if (!c.room) return;
    auto it = rooms_.find(*c.room);
    c.room.reset();
    if (it == rooms_.end()) return;
    auto conn = it->second.connections.find(c.player);
    // A newer connection of the same person may have taken over.
    if (conn == it->second.connections.end() || conn->second.lock().get() != &c) return;
    it->second.connections.erase(conn);
    it->second.room->disconnect(c.player);
}

void Server::schedule(RoomSlot& slot, const net::RoomCode& code) {
    slot.timer->timer.expires_at(slot.timer->next);
    slot.timer->timer.async_wait([this, code](beast::error_code ec) {
        if (!ec) stepRoom(code);
    });
}

void Server::stepRoom(const net::RoomCode& code) {
    auto it = rooms_.find(code);
    if (it == rooms_.end()) return;
    RoomSlot& slot = it->second;
    const auto start = std::chrono::steady_clock::now();
    const std::clock_t cpuStart = std::clock();
    const auto due = slot.timer->next;
    slot.room->step();
    for (auto c = slot.connections.begin(); c != slot.connections.end();) {
        auto conn = c->second.lock();
        ++c;
        if (!conn) continue;
        for (auto& m : slot.room->takeOutbox(conn->player)) conn->send(std::move(m));
    }
    ++stats_.ticks;
    stats_.tickCpu.add(static_cast<int64_t>(static_cast<double>(std::clock() - cpuStart) * 1e6 / CLOCKS_PER_SEC));
    stats_.late.add(std::chrono::duration_cast<std::chrono::microseconds>(start - due).count());
    if (slot.room->isOver() || slot.room->isEmpty()) {
        if (onRoomClosed) onRoomClosed(*slot.room);
        for (auto& [p, weak] : slot.connections)
            if (auto conn = weak.lock()) {
                conn->room.reset();
                conn->finish();
            }
        rooms_.erase(it);
        stats_.tick.add(std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count());
        if (draining_ && rooms_.empty()) stop();
        return;
    }
    stats_.tick.add(std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count());
    const auto step = std::chrono::microseconds(config_.stepMicros);
    slot.timer->next += step;
    // A room held up (a busy or preempted thread) catches up on up to a second of steps, so
    // that its clock keeps the fixed rate; after a longer hold-up it goes on from now.
    if (slot.timer->next + kCatchUpSteps * step < start) slot.timer->next = start;
    schedule(slot, code);
}

std::string Server::metrics() const {
    std::ostringstream o;
    o << "rooms " << rooms_.size() << "\nplayers " << playerCount() << "\nticks " << stats_.ticks << "\ntick_p99_us "
      << stats_.tick.p99() << "\ntick_cpu_p99_us " << stats_.tickCpu.p99() << "\nlate_p99_us " << stats_.late.p99() << "\nbytes_down " << stats_.bytesDown << "\nbytes_up " << stats_.bytesUp << "\njoins "
      << stats_.joins << "\nreconnects " << stats_.reconnects << "\ndropped " << stats_.dropped << "\ndraining "
      << (draining_ ? 1 : 0) << "\n";
    return o.str();
}

} // namespace server
