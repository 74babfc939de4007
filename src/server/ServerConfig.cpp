/*
 * Turns text settings into a ServerConfig. parseConfig() splits the text into key and value pairs
 * and hands each to applyOption(), which checks and stores one setting and can also be called on
 * its own. Numbers pass through number(), which enforces their ranges, and the first error ends
 * the parse.
 */
#include "server/ServerConfig.h"
#include <charconv>
#include <sstream>

namespace server {
namespace {

template <class T>
bool number(const std::string& v, T& out, T lo, T hi) {
    T x{};
    const auto r = std::from_chars(v.data(), v.data() + v.size(), x);
    // The whole string must be a number: for 80x parsing stops at the x, short of the end, and
    // fails. Overflow shows in ec. On failure out keeps its old value.
    if (r.ec != std::errc() || r.ptr != v.data() + v.size() || x < lo || x > hi) return false;
    out = x;
    return true;
}

std::string trim(const std::string& s) {
    const auto a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    const auto b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

} // namespace

bool applyOption(ServerConfig& c, const std::string& key, const std::string& v, std::string& error) {
    bool ok = true;
    if (key == "address") c.address = v;
    else if (key == "port") ok = number<uint16_t>(v, c.port, 0, 65535);
    else if (key == "max-rooms") ok = number(v, c.maxRooms, 1, 10000);
    else if (key == "seats") ok = number(v, c.seats, 1, 20);
    else if (key == "max-per-address") ok = number(v, c.maxPerAddress, 1, 100000);
    else if (key == "rules") {
        ok = v == "challenge" || v == "classic";
        c.challenge = v == "challenge";
    } else if (key == "match-seconds") ok = number(v, c.matchSeconds, 1, 3600);
    else if (key == "snapshot-every") ok = number(v, c.snapshotEvery, 2, 3);
    else if (key == "step-micros") ok = number(v, c.stepMicros, 100, 1000000);
    else if (key == "max-queued-bytes") ok = number<size_t>(v, c.maxQueuedBytes, 4096, size_t{1} << 30);
    else if (key == "respawn-seconds") ok = number(v, c.respawnSeconds, 0, 60);
    else if (key == "reconnect-seconds") ok = number(v, c.reconnectSeconds, 0, 600);
    else if (key == "hello-millis") ok = number(v, c.helloMillis, 100, 60000);
    else if (key == "certificate") c.certificate = v;
    else if (key == "private-key") c.privateKey = v;
    else if (key == "seed") ok = number<uint64_t>(v, c.seed, 0, UINT64_MAX);
    else {
        error = "unknown setting \"" + key + "\"";
        return false;
    }
    if (!ok) error = "bad value for \"" + key + "\"";
    return ok;
}

std::optional<ServerConfig> parseConfig(const std::string& text, ServerConfig c, std::string& error) {
    std::istringstream in(text);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        // Counts blank and comment lines too, so errors name the line as an editor shows it.
        ++n;
        const auto hash = line.find('#');
        // A # cuts the line wherever it stands, so no value can contain one.
        if (hash != std::string::npos) line.resize(hash);
        line = trim(line);
        if (line.empty()) continue;
        const auto eq = line.find('=');
        if (eq == std::string::npos) {
            error = "line " + std::to_string(n) + ": expected key = value";
            return std::nullopt;
        }
        std::string e;
        // Splits at the first equals sign, so a value may hold more of them. c is this function's
        // own copy: a repeated key overrides the earlier one, and a failure leaves the caller's
        // base as it was.
        if (!applyOption(c, trim(line.substr(0, eq)), trim(line.substr(eq + 1)), e)) {
            error = "line " + std::to_string(n) + ": " + e;
            return std::nullopt;
        }
    }
    return c;
}

} // namespace server
