// The links a room is shared by, and the names a hosting game serves files under.
#include <gtest/gtest.h>
#include "online/OnlineServices.h"
#include "server/StaticFiles.h"

namespace {

// The server is left out when the socket has the page's host and port and the matching scheme,
// even if the page sits in a subfolder. Otherwise it is added percent-encoded, ':' as %3A and '/'
// as %2F, so that the whole address stays one query value. With no page address there is no link.
TEST(RoomLink, NamesTheServerOnlyWhenItIsNotBesideThePage) {
    const net::RoomCode code = *net::parseRoomCode("G773RPN8");
    struct Case {
        const char* page;
        const char* socket;
        const char* link;
    } const cases[] = {
        {"http://192.168.1.20:8480/", "ws://192.168.1.20:8480/play", "http://192.168.1.20:8480/?room=G773RPN8"},
        {"https://play.example.org/brevon/", "wss://play.example.org/play", "https://play.example.org/brevon/?room=G773RPN8"},
        {"https://play.example.org/", "wss://rooms.example.org:9000/play",
         "https://play.example.org/?room=G773RPN8&server=wss%3A%2F%2Frooms.example.org%3A9000%2Fplay"},
        {"", "ws://127.0.0.1:8480/play", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(online::roomLink(c.page, code, c.socket), c.link) << c.page;
}

// The query is cut off before the name is judged, so "/2x/pictures.data?v=3" gives
// "2x/pictures.data". Percent signs are refused, not decoded, and so is a path of six parts.
TEST(StaticFiles, ServesPlainNamesInsideTheFolderOnly) {
    struct Case {
        const char* target;
        const char* name;   // nullptr: refused
    } const cases[] = {
        {"/", "index.html"},
        {"/?room=ABCDEFGH", "index.html"},
        {"/brevon.wasm", "brevon.wasm"},
        {"/2x/pictures.data?v=3", "2x/pictures.data"},
        {"/../etc/passwd", nullptr},
        {"/a/../../b", nullptr},
        {"/.hidden", nullptr},
        {"//etc/passwd", nullptr},
        {"/a%2e%2e/b", nullptr},
        {"/dir/", nullptr},
        {"relative", nullptr},
        {"/a/b/c/d/e/f.js", nullptr},
    };
    for (const Case& c : cases) {
        const auto name = server::servedName(c.target);
        if (c.name) {
            // The fallback text turns a wrong refusal into a readable mismatch instead of reading
            // an empty optional.
            EXPECT_EQ(name.value_or("(refused)"), c.name) << c.target;
        } else {
            // The name is read only when the check fails, which is just when there is one.
            EXPECT_FALSE(name.has_value()) << c.target << " -> " << *name;
        }
    }
    // With no folder set, even a good target yields nothing.
    EXPECT_FALSE(server::readServedFile("", "/").has_value());
    EXPECT_FALSE(server::readServedFile(BREVON_SOURCE_DIR, "/").has_value()) << "no index.html there";
    const auto readme = server::readServedFile(BREVON_SOURCE_DIR, "/README.md");
    ASSERT_TRUE(readme.has_value());
    EXPECT_EQ(readme->bytes.substr(0, 1), "#");
    EXPECT_FALSE(server::readServedFile(BREVON_SOURCE_DIR, "/docs").has_value()) << "a folder is no file";
}

} // namespace
