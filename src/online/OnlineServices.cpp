/*
 * Turns server and page addresses into what a player needs: a function that opens sockets, a room
 * server that is kept once started, and the link friends open. roomLink() asks socketBeside()
 * whether the link must name the server.
 */
#include "online/OnlineServices.h"

namespace online {

std::function<std::unique_ptr<kite::WebSocket>()> OnlineServices::connector(const std::string& socket) const {
    // Both are copied into the function, so it may outlive this object and later changes to
    // sockets do not reach it.
    return [socket, options = sockets] { return kite::openWebSocket(socket, options); };
}

bool OnlineServices::startHosting(std::string& error) {
    if (host_) return true;
    if (!makeHost) {
        error = "this game cannot host rooms";
        return false;
    }
    auto h = makeHost();
    if (!h || !h->start(error)) return false;
    // Stored only after start() succeeds, so a failed start leaves host_ empty and the next call
    // tries again.
    host_ = std::move(h);
    return true;
}

namespace {
// Only what an address's query may hold as it is; the rest is %-escaped.
std::string escaped(const std::string& s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Unsigned, so bytes above 127 give an index of 8 to 15 and not a negative one; ':' is 0x3A
    // and becomes %3A.
    for (unsigned char c : s) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}
} // namespace

std::string socketBeside(const std::string& page) {
    std::string_view rest = page;
    std::string scheme;
    if (rest.starts_with("http://")) {
        scheme = "ws://";
        rest.remove_prefix(7);
    } else if (rest.starts_with("https://")) {
        scheme = "wss://";
        rest.remove_prefix(8);
    } else {
        return {};
    }
    return scheme + std::string(rest.substr(0, rest.find('/'))) + "/play";
}

std::string roomLink(const std::string& page, const net::RoomCode& code, const std::string& socket) {
    if (page.empty()) return {};
    std::string link = page + "?room=" + net::toString(code);
    // The page finds a server beside itself without being told.
    if (socket != socketBeside(page)) link += "&server=" + escaped(socket);
    return link;
}

} // namespace online
