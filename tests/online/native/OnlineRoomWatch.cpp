// A friends room for two people, watched from the server's side, for the browser test that plays
// the desktop program and the page together (tests/web/online.js). Serves the browser build and
// the room on a free loopback port; a seat of its own makes the room, prints
// "READY <port> <code>" and leaves as soon as another person is in (the room then holds the
// people who joined and bots; the seat goes to a bot as it says goodbye). From the room's
// world it prints, once each:
//   "JOINED <name>"                       a person's ball is in the room
//   "TOGETHER <names> people <n> bots <n>" the two people are the room's only people
//   "MOVED <name> <dx> <dy>"              every second: how far a person's ball went in it
//                                         (nothing for a second in which it died)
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
#include "tests/online/native/LoopbackRoomServer.h"

namespace {

constexpr int kSeatName = 40;
constexpr auto kSecond = std::chrono::seconds(1);

struct Sighting {
    std::chrono::steady_clock::time_point when;
    uint32_t key = 0;
    kite::Vec2 at;
};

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
    boost::asio::io_context io;
    auto srv = startLoopbackRoomServer(io, argc > 1 ? argv[1] : "", "online_room_watch");
    if (!srv) return 2;
    std::thread serving([&io] { io.run_for(std::chrono::seconds(150)); });
    const std::string url = "ws://127.0.0.1:" + std::to_string(srv->port()) + "/play";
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
    say("READY " + std::to_string(srv->port()) + " " + net::toString(*code));

    // The room is read on the server's own thread.
    auto look = [&] {
        std::promise<RoomLook> answer;
        boost::asio::post(io, [&] {
            RoomLook l;
            if (const net::Room* room = srv->findRoom(*code)) {
                l.open = true;
                l.people = room->people();
                for (const sim::Ball& b : room->world().balls()) {
                    if (!b.alive || !b.listed) continue;
                    if (b.remote && !b.piece) {
                        l.persons.push_back({b.key, b.nameIndex, b.position});
                    } else if (b.ai && !b.piece) {   // a bot's split-off piece holds no seat
                        ++l.bots;
                    }
                }
            }
            answer.set_value(l);
        });
        return answer.get_future().get();
    };

    std::set<int> joined;
    std::map<int, Sighting> lastSecond;   // where each person's ball was a second before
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
            const auto now = std::chrono::steady_clock::now();
            Sighting& from = lastSecond[p.name];
            if (from.key != p.key) {
                from = {now, p.key, p.at};
            } else if (now - from.when >= kSecond) {
                char text[64];
                std::snprintf(text, sizeof text, "MOVED %d %.0f %.0f", p.name, p.at.x - from.at.x, p.at.y - from.at.y);
                say(text);
                from = {now, p.key, p.at};
            }
        }
        // Another person is in: the seat that made the room leaves it to them.
        if (seat && !names.empty()) {
            seat->leave();
            seat.reset();
        }
        // The seat said goodbye: the room counts only the people who joined.
        if (!together && !seat && names.size() >= 2 && l.people == 2) {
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
