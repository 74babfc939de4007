/*
 * Splits a ws or wss address into its security flag, host, port and path by shortening a view of
 * the text. The path is cut off first, then the host, and what remains is either empty or a colon
 * and a port. Results gather in a local, so out is untouched on failure.
 */
#include "engine/net/WebSocket.h"
#include <charconv>

namespace kite {

bool parseSocketAddress(const std::string& url, SocketAddress& out) {
    SocketAddress a;
    std::string_view rest = url;
    if (rest.starts_with("ws://")) {
        rest.remove_prefix(5);
        a.port = 80;
    } else if (rest.starts_with("wss://")) {
        rest.remove_prefix(6);
        a.secure = true;
        a.port = 443;
    } else {
        return false;
    }
    const size_t slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    if (slash != std::string_view::npos) a.path = std::string(rest.substr(slash));
    if (authority.starts_with('[')) {
        // An IPv6 literal: [::1]:8480
        const size_t close = authority.find(']');
        if (close == std::string_view::npos) return false;
        a.host = std::string(authority.substr(1, close - 1));
        authority.remove_prefix(close + 1);
        if (!authority.empty() && authority.front() != ':') return false;
    } else {
        const size_t colon = authority.rfind(':');
        a.host = std::string(authority.substr(0, colon));
        authority = colon == std::string_view::npos ? std::string_view() : authority.substr(colon);
    }
    if (!authority.empty()) {
        authority.remove_prefix(1);   // the colon
        unsigned port = 0;
        const auto [end, ec] = std::from_chars(authority.data(), authority.data() + authority.size(), port);
        // The end test refuses trailing text such as "80x", and an empty port already fails in
        // from_chars. 65535 passes, 65536 does not.
        if (ec != std::errc() || end != authority.data() + authority.size() || port == 0 || port > 65535) return false;
        a.port = static_cast<uint16_t>(port);
    }
    if (a.host.empty()) return false;
    // This also refuses a query given without a slash before it, which would otherwise become part
    // of the host.
    for (char c : a.host)
        if (static_cast<unsigned char>(c) <= ' ' || c == '/' || c == '?' || c == '#' || c == '@') return false;
    out = a;
    return true;
}

} // namespace kite
