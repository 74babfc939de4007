#pragma once
// One player's seat in an online room: the connection, what the server said, the own ball
// predicted and the others interpolated. Stepped once per fixed step by the match screen; it
// never waits on the network. A connection that drops during play is made again with the
// room's token while the server still keeps the ball (ten seconds).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "engine/net/WebSocket.h"
#include "net/ClientState.h"
#include "online/OwnBallPredictor.h"
#include "online/SnapshotInterpolator.h"

namespace online {

enum class OnlineStatus {
    Connecting,   // the socket is opening or the Hello is unanswered
    Playing,      // the own ball is in the room
    Respawning,   // between two lives
    Reconnecting, // the connection dropped; trying again with the token
    Over,         // the match ended (the final board is there)
    Refused,      // the server said no (see refusal())
    Failed,       // no server, a broken connection, or bytes that are no message
};

// Why a player cannot play, for the panel that says so.
enum class Problem { None, Unreachable, UpdateNeeded, NoSuchRoom, RoomFull, Closing, Busy, Lost };

class OnlineClient {
public:
    using Connect = std::function<std::unique_ptr<kite::WebSocket>()>;
    static constexpr int kConnectSteps = 600;     // ten seconds to be answered
    static constexpr int kReconnectSteps = 540;   // a little under the server's ten seconds

    // connect opens a new connection to the server each time it is called.
    OnlineClient(Connect connect, const net::Hello& hello);
    ~OnlineClient();

    // One fixed step: takes what arrived, sends the step's command (every inputEvery steps,
    // with the ones before repeated) and moves the own ball at once.
    void step(const sim::Command& command);
    // Says goodbye to the room and closes.
    void leave();

    OnlineStatus status() const { return status_; }
    Problem problem() const { return problem_; }
    const std::string& socketError() const { return socketError_; }
    const net::ClientState& state() const { return state_; }
    std::optional<net::RoomCode> room() const;
    bool isChallenge() const { return rules_.isChallenge(); }
    const sim::Rules& rules() const { return rules_; }
    // The player's ball as drawn (predicted) and every other ball (interpolated).
    const OwnBallPredictor& own() const { return own_; }
    const SnapshotInterpolator& others() const { return others_; }
    // The own ball's key in the room (net::kNone while waiting to respawn).
    uint32_t ownKey() const { return ownKey_; }
    // Where the room's final board puts the player (1 best), as the room said in its last
    // snapshot; a person between lives has a place there too. 0 before the end.
    uint32_t finalPlace() const;
    // Steps until the own ball comes back, as the server last said.
    int respawnSteps() const;
    uint64_t steps() const { return steps_; }
    int reconnects() const { return reconnects_; }
    // The ends of lives not yet shown, oldest first.
    std::vector<net::LifeOver> takeEndedLives();

    int inputEvery = 2;

private:
    void open();
    void read();
    void onView();
    void fail(Problem p);

    Connect connect_;
    net::Hello hello_;
    std::unique_ptr<kite::WebSocket> socket_;
    net::ClientState state_;
    sim::Rules rules_;
    OwnBallPredictor own_;
    SnapshotInterpolator others_;
    OnlineStatus status_ = OnlineStatus::Connecting;
    Problem problem_ = Problem::None;
    std::string socketError_;
    bool helloSent_ = false;
    int waited_ = 0;
    uint64_t steps_ = 0;
    int snapshotsSeen_ = 0;
    size_t livesTaken_ = 0;
    uint32_t ownKey_ = net::kNone;
    int reconnects_ = 0;
    std::vector<uint8_t> scratch_;
};

} // namespace online
