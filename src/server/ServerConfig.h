#pragma once
// How a brevon-server runs: where it listens, how big its rooms are, how fast they step.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace server {

struct ServerConfig {
    std::string address = "0.0.0.0";
    uint16_t port = 8480;                // 0: any free port (tests)
    int maxRooms = 64;
    int seats = 20;
    int maxPerAddress = 8;               // connections from one address
    bool challenge = true;               // the rules rooms play (Classic otherwise)
    int matchSeconds = 300;
    int snapshotEvery = 3;               // steps between two snapshots
    // The wall time of one step in microseconds (16667 at 60 steps a second). Tests step faster.
    int stepMicros = 16667;
    size_t maxQueuedBytes = 256 * 1024;  // a client that stops reading is dropped past this
    int respawnSeconds = 2;
    int reconnectSeconds = 10;
    int helloMillis = 5000;              // a connection that says no Hello by then is let go
    std::string certificate;             // PEM files: wss when both are set
    std::string privateKey;
    uint64_t seed = 0;                   // 0: rooms draw their seeds at random
    // A folder served over HTTP on the same port (the browser build, for phones that join a
    // room hosted by the game); "" serves no files.
    std::string webFolder;
};

// Reads "key = value" lines (# starts a comment); an unknown key or bad value is an error.
// nullopt with `error` set when the text is not a valid configuration.
std::optional<ServerConfig> parseConfig(const std::string& text, ServerConfig base, std::string& error);
// Applies --key=value options on top; the same keys as the file.
bool applyOption(ServerConfig& c, const std::string& key, const std::string& value, std::string& error);

} // namespace server
