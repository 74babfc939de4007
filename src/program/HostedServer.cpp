/*
 * Runs a server::Server on a background thread and builds the addresses by which players reach it.
 * start() comes first: it fills port_ and address_, from which the socket and page strings are put
 * together. The destructor ends the loop and joins the thread. lanAddress() and encodeQr() use
 * none of that state.
 */
#include "program/HostedServer.h"
#include <thread>
#include <qrencode.h>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>
#include "server/Server.h"

// Members are destroyed in reverse order, so srv goes before the io_context it was built on.
struct HostedServer::Impl {
    boost::asio::io_context io;
    std::unique_ptr<server::Server> srv;
    std::thread thread;
};

HostedServer::HostedServer(std::string webFolder, uint16_t port)
    : impl_(std::make_unique<Impl>()), webFolder_(std::move(webFolder)), wantedPort_(port) {}

HostedServer::~HostedServer() {
    // stop() makes run() return, so that join() can finish. When no thread was started, joinable()
    // is false and there is nothing to wait for.
    impl_->io.stop();
    if (impl_->thread.joinable()) impl_->thread.join();
}

bool HostedServer::start(std::string& error) {
    server::ServerConfig c;
    c.address = "0.0.0.0";
    c.port = wantedPort_;
    c.webFolder = webFolder_;
    // A page loads several files at once from one phone.
    c.maxPerAddress = 32;
    c.maxRooms = 8;
    impl_->srv = std::make_unique<server::Server>(impl_->io, c);
    if (!impl_->srv->start(error)) {
        // The usual port is taken (another server on it): any free one does.
        impl_->srv.reset();
        c.port = 0;
        impl_->srv = std::make_unique<server::Server>(impl_->io, c);
        if (!impl_->srv->start(error)) return false;
    }
    port_ = impl_->srv->port();
    address_ = lanAddress();
    // Started last, so that port_ and address_ are set before the loop runs.
    impl_->thread = std::thread([this] { impl_->io.run(); });
    return true;
}

std::string HostedServer::loopbackSocket() const { return "ws://127.0.0.1:" + std::to_string(port_) + "/play"; }
std::string HostedServer::networkSocket() const { return "ws://" + address_ + ":" + std::to_string(port_) + "/play"; }
std::string HostedServer::networkPage() const {
    return webFolder_.empty() ? std::string() : "http://" + address_ + ":" + std::to_string(port_) + "/";
}

std::string HostedServer::lanAddress() {
    // A UDP socket "connected" outwards sends nothing, but the system picks the address a
    // packet would leave from.
    namespace asio = boost::asio;
    asio::io_context io;
    boost::system::error_code ec;
    asio::ip::udp::socket s(io);
    s.open(asio::ip::udp::v4(), ec);
    if (!ec) s.connect({asio::ip::make_address("192.0.2.1"), 9}, ec);
    if (ec) return "127.0.0.1";
    const auto local = s.local_endpoint(ec);
    if (ec || local.address().is_unspecified()) return "127.0.0.1";
    return local.address().to_string();
}

std::optional<online::QrCode> encodeQr(const std::string& text) {
    QRcode* code = QRcode_encodeString8bit(text.c_str(), 0, QR_ECLEVEL_M);
    if (!code) return std::nullopt;
    online::QrCode q;
    q.width = code->width;
    q.dark.resize(static_cast<size_t>(q.width) * static_cast<size_t>(q.width));
    // Bit 0 of a libqrencode module byte is its colour (1 is dark); the other bits are masked off.
    for (size_t i = 0; i < q.dark.size(); ++i) q.dark[i] = (code->data[i] & 1) != 0;
    QRcode_free(code);
    return q;
}
