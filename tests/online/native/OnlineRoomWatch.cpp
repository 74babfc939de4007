// A friends room for two people, watched from the server's side, for the browser test that plays
// the desktop program and the page together (tests/web/online.js). Serves the browser build and
// the room on a free loopback port; a seat of its own makes the room, prints
// "READY <port> <code>" and leaves as soon as another person is in (the room then holds the
// people who joined and bots). From the room's world it prints, once each:
//   "JOINED <name>"                       a person's ball is in the room
//   "TOGETHER <names> people <n> bots <n>" two people are in the room together
//   "MOVED <name> <dx> <dy>"              a person's ball travelled 200 points in one life
// and then serves on until it is ended (at most two and a half minutes).
// Usage: online_room_watch WEB_FOLDER
#include <chrono>
#include <cstdio>
#include <future>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include "engine/net/WebSocket.h"
#include "online/OnlineClient.h"
#include "server/Server.h"

namespace {

constexpr int kSeatName = 40;
constexpr float kTravel = 200.f;

struct PersonBall {
    uint32_t key;
    int name;
    kite::Vec2 at;
};

struct RoomLook {
    bool open = false;
    int people = 0;
    int bots = 0;
    std::vector<PersonBall> persons;
};

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    server::ServerConfig c;
    c.address = "127.0.0.1";
    c.port = 0;
    c.maxPerAddress = 32;
    c.webFolder = argc > 1 ? argv[1] : "";
    boost::asio::io_context io;
    server::Server srv(io, c);
    std::string error;
    if (!srv.start(error)) {
        std::fprintf(stderr, "online_room_watch: %s\n", error.c_str());
        return 2;
    }
    std::thread serving([&io] { io.run_for(std::chrono::seconds(150)); });
    const std::string url = "ws://127.0.0.1:" + std::to_string(srv.port()) + "/play";
    auto seat = std::make_unique<online::OnlineClient>([&] { return kite::openWebSocket(url); },
                                                       net::Hello{.intent = net::Intent::CreatePrivate, .name = kSeatName});
    std::optional<net::RoomCode> code;
    for (int i = 0; i < 1200 && !code; ++i) {
        seat->step({});
        if (seat->status() != online::OnlineStatus::Connecting && seat->status() != online::OnlineStatus::Playing &&
            seat->status() != online::OnlineStatus::Respawning)
            break;
        if (seat->status() == online::OnlineStatus::Playing) code = seat->room();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    if (!code) {
        say("NOT READY (" + seat->socketError() + ")");
        io.stop();
        serving.join();
        return 1;
    }
    say("READY " + std::to_string(srv.port()) + " " + net::toString(*code));

    // The room is read on the server's own thread.
    auto look = [&] {
        std::promise<RoomLook> answer;
        boost::asio::post(io, [&] {
            RoomLook l;
            if (const net::Room* room = srv.findRoom(*code)) {
                l.open = true;
                l.people = room->people();
                for (const sim::Ball& b : room->world().balls()) {
                    if (!b.alive || !b.listed) continue;
                    if (b.remote) {
                        l.persons.push_back({b.key, b.nameIndex, b.position});
                    } else if (b.ai) {
                        ++l.bots;
                    }
                }
            }
            answer.set_value(l);
        });
        return answer.get_future().get();
    };

    std::set<int> joined, moved;
    std::map<int, std::pair<uint32_t, kite::Vec2>> firstOf;   // a person's life and where it began
    bool together = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(140);
    while (std::chrono::steady_clock::now() < end) {
        if (seat) seat->step({});
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
        const RoomLook l = look();
        if (!l.open) {
            say("CLOSED");
            break;
        }
        std::set<int> names;
        for (const PersonBall& p : l.persons) {
            if (p.name == kSeatName) continue;
            names.insert(p.name);
            if (joined.insert(p.name).second) say("JOINED " + std::to_string(p.name));
            auto& [key, from] = firstOf[p.name];
            if (key != p.key) {
                key = p.key;
                from = p.at;
            } else if (!moved.count(p.name) && from.distance(p.at) > kTravel) {
                moved.insert(p.name);
                char text[64];
                std::snprintf(text, sizeof text, "MOVED %d %.0f %.0f", p.name, p.at.x - from.x, p.at.y - from.y);
                say(text);
            }
        }
        // Another person is in: the seat that made the room leaves it to them.
        if (seat && !names.empty()) {
            seat->leave();
            seat.reset();
        }
        if (!together && !seat && names.size() >= 2) {
            together = true;
            std::string list;
            for (int n : names) {
                if (!list.empty()) list += ',';
                list += std::to_string(n);
            }
            say("TOGETHER " + list + " people " + std::to_string(l.people) + " bots " + std::to_string(l.bots));
        }
    }
    io.stop();
    serving.join();
    return 0;
}
