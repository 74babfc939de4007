// The desktop's wss: a server with a certificate made for the test. A client that trusts the
// certificate's authority joins; one that does not, or that asks for a name the certificate
// is not for, is refused and says why.
#include <gtest/gtest.h>
#include <chrono>
#include <string>
#include <thread>
#include <boost/asio/io_context.hpp>
#include "engine/net/WebSocket.h"
#include "online/OnlineClient.h"
#include "online/TestAuthority.h"
#include "server/Server.h"

namespace {

using namespace online;
using testing_online::TestAuthority;

// A wss server on its own thread, stepping every millisecond.
struct SecureServer {
    boost::asio::io_context io;
    server::Server srv;
    std::thread thread;
    uint16_t port = 0;
    explicit SecureServer(const TestAuthority& authority) : srv(io, config(authority)) {
        std::string error;
        if (!srv.start(error)) ADD_FAILURE() << error;
        port = srv.port();
        thread = std::thread([this] { io.run_for(std::chrono::seconds(20)); });
    }
    ~SecureServer() {
        io.stop();
        thread.join();
    }
    static server::ServerConfig config(const TestAuthority& authority) {
        server::ServerConfig c;
        c.address = "127.0.0.1";
        c.port = 0;
        c.stepMicros = 1000;
        c.matchSeconds = 60;
        c.seed = 9;
        c.certificate = authority.certificateFile();
        c.privateKey = authority.keyFile();
        return c;
    }
};

// Steps the client every millisecond until it is no longer connecting, or the time is up.
OnlineStatus settle(OnlineClient& c, int ms = 8000) {
    for (int i = 0; i < ms && (c.status() == OnlineStatus::Connecting); ++i) {
        c.step({});
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return c.status();
}

net::Hello hello() { return net::Hello{.intent = net::Intent::CreatePrivate, .name = 4, .skin = 2}; }

TEST(SecureJoin, AClientTrustingTheServersAuthorityJoinsOverWss) {
    const TestAuthority authority("localhost");
    ASSERT_TRUE(authority.ok());
    SecureServer s(authority);
    const std::string url = "wss://localhost:" + std::to_string(s.port) + "/play";
    OnlineClient client([&] { return kite::openWebSocket(url, {.extraAuthority = authority.authorityFile()}); }, hello());
    EXPECT_EQ(settle(client), OnlineStatus::Playing) << client.socketError();
    EXPECT_TRUE(client.room().has_value());
    EXPECT_GT(client.state().snapshots(), 0);
}

struct Untrusted {
    const char* what;
    const char* host;          // the name asked for (the certificate is for "localhost")
    bool trustAuthority;
    const char* extraFile;     // instead of the authority's, when set
    const char* said;          // in the reason the client gives
};

TEST(SecureJoin, AServerTheClientCannotTrustIsRefusedSayingWhy) {
    const TestAuthority authority("localhost");
    ASSERT_TRUE(authority.ok());
    SecureServer s(authority);
    const Untrusted cases[] = {
        {"the system's authorities alone", "localhost", false, nullptr, "the server's certificate is refused: unable to get local issuer certificate"},
        {"a name the certificate is not for", "127.0.0.1", true, nullptr, "the server's certificate is refused: IP address mismatch"},
        {"an authority file that is not there", "localhost", false, "/nonexistent/authority.pem", "cannot read the certificate authority"},
    };
    for (const Untrusted& c : cases) {
        SCOPED_TRACE(c.what);
        kite::SocketOptions options;
        if (c.trustAuthority) options.extraAuthority = authority.authorityFile();
        if (c.extraFile) options.extraAuthority = c.extraFile;
        const std::string url = std::string("wss://") + c.host + ":" + std::to_string(s.port) + "/play";
        OnlineClient client([&] { return kite::openWebSocket(url, options); }, hello());
        EXPECT_EQ(settle(client), OnlineStatus::Failed);
        EXPECT_EQ(client.problem(), Problem::Unreachable);
        EXPECT_FALSE(client.state().welcome().has_value());
        EXPECT_NE(client.socketError().find(c.said), std::string::npos) << client.socketError();
    }
}

} // namespace
