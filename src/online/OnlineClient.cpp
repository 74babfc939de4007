/*
 * Keeps one online match going through step(), which sends the Hello once the socket is open,
 * drains the arrived messages in read(), handles a dropped connection, then numbers and predicts
 * the command and on some steps sends it. A new snapshot reaches onView(), which hands the view to
 * the interpolator and the own ball to the predictor. status_ steers it all: once it is Failed,
 * Refused or Over, step() returns at once and nothing reopens the socket.
 */
#include "online/OnlineClient.h"
#include <algorithm>
#include "engine/base/Log.h"

namespace online {

OnlineClient::OnlineClient(Connect connect, const net::Hello& hello)
    : connect_(std::move(connect)), hello_(hello), rules_(sim::Rules::challengeRules()), own_(rules_) {
    open();
}

OnlineClient::~OnlineClient() {
    if (socket_) socket_->close();
}

void OnlineClient::open() {
    socket_ = connect_();
    helloSent_ = false;
    waited_ = 0;
}

void OnlineClient::fail(Problem p) {
    problem_ = p;
    status_ = p == Problem::UpdateNeeded || p == Problem::NoSuchRoom || p == Problem::RoomFull || p == Problem::Closing ||
                      p == Problem::Busy
                  ? OnlineStatus::Refused
                  : OnlineStatus::Failed;
    if (socket_) {
        // An empty reason leaves the text kept from an earlier drop, so a failed reconnect can
        // still say why.
        if (const std::string why = socket_->error(); !why.empty()) socketError_ = why;
        socket_->close();
    }
    // The panel says what the player can do; the log says what went wrong with the connection
    // (a refused certificate looks like no server there).
    if ((p == Problem::Unreachable || p == Problem::Lost) && !socketError_.empty())
        kite::logWarning("online", "cannot play online: %s", socketError_.c_str());
}

std::optional<net::RoomCode> OnlineClient::room() const {
    if (!state_.welcome()) return std::nullopt;
    return state_.welcome()->code;
}

int OnlineClient::respawnSteps() const { return state_.view() ? state_.view()->respawnIn : 0; }

std::vector<net::LifeOver> OnlineClient::takeEndedLives() {
    const auto& lives = state_.lives();
    // livesTaken_ is an index into a list expected only to grow: with 3 taken and 5 there, the
    // last two are returned and the next call starts at 5.
    std::vector<net::LifeOver> fresh(lives.begin() + static_cast<long>(livesTaken_), lives.end());
    livesTaken_ = lives.size();
    return fresh;
}

void OnlineClient::read() {
    while (socket_->poll(scratch_)) {
        if (!state_.receive(scratch_)) return fail(Problem::Lost);
        if (const auto& r = state_.refused()) {
            switch (r->reason) {
            case net::RefuseReason::UpdateNeeded: return fail(Problem::UpdateNeeded);
            case net::RefuseReason::NoSuchRoom:
                // A reconnect the server no longer knows: the ball's wait ran out.
                return fail(status_ == OnlineStatus::Reconnecting ? Problem::Lost : Problem::NoSuchRoom);
            case net::RefuseReason::RoomFull: return fail(Problem::RoomFull);
            case net::RefuseReason::Draining: return fail(Problem::Closing);
            case net::RefuseReason::Busy: return fail(Problem::Busy);
            }
        }
        if (state_.snapshots() != snapshotsSeen_) {
            snapshotsSeen_ = state_.snapshots();
            onView();
        }
        // Checked after onView(), which sets Playing or Respawning and would otherwise write over
        // this last status.
        if (state_.matchOver()) {
            status_ = OnlineStatus::Over;
            socket_->close();
            return;
        }
    }
}

void OnlineClient::onView() {
    const net::View& v = *state_.view();
    // Runs on the first view after connecting, since both statuses end below. The fresh predictor
    // holds no ball and no unconfirmed commands, so reconcile() puts the ball where the server has
    // it with no correction to ease out.
    if (status_ == OnlineStatus::Connecting || status_ == OnlineStatus::Reconnecting) {
        const net::Welcome& w = *state_.welcome();
        rules_ = w.challenge ? sim::Rules::challengeRules() : sim::Rules::classic();
        rules_.stepsPerSecond = w.stepsPerSecond;
        own_ = OwnBallPredictor(rules_);
        // Further connections to this room come back to the same ball.
        hello_.intent = net::Intent::Reconnect;
        hello_.code = w.code;
        hello_.token = w.token;
    }
    others_.add(v, steps_);
    ownKey_ = v.own;
    const auto it = std::lower_bound(v.balls.begin(), v.balls.end(), v.own,
                                     [](const net::BallState& b, uint32_t k) { return b.key < k; });
    if (v.own != net::kNone && it != v.balls.end() && it->key == v.own) {
        own_.reconcile(*it, v.lastInput);
        status_ = OnlineStatus::Playing;
    } else {
        own_.reset();
        status_ = OnlineStatus::Respawning;
    }
}

void OnlineClient::step(const sim::Command& command) {
    if (status_ == OnlineStatus::Failed || status_ == OnlineStatus::Refused || status_ == OnlineStatus::Over) return;
    ++steps_;
    // A drop seen here is acted on only after read(), so a refusal that came with the close ends
    // as Refused and not as Unreachable.
    const kite::SocketState s = socket_->state();
    if (s == kite::SocketState::Open && !helloSent_) {
        socket_->send(net::encode(net::ClientMessage{hello_}));
        helloSent_ = true;
    }
    read();
    if (status_ == OnlineStatus::Failed || status_ == OnlineStatus::Refused || status_ == OnlineStatus::Over) return;

    // Fixed before the drop is handled, so the step that loses the connection still predicts the
    // own ball and does not count towards the wait.
    const bool joined = status_ == OnlineStatus::Playing || status_ == OnlineStatus::Respawning;
    if (s == kite::SocketState::Failed || s == kite::SocketState::Closed) {
        if (joined) {
            // Dropped during play: the server keeps the ball for a while.
            status_ = OnlineStatus::Reconnecting;
            ++reconnects_;
            waited_ = 0;
            socketError_ = socket_->error();
            open();
        } else if (status_ == OnlineStatus::Reconnecting && waited_ < kReconnectSteps) {
            open();
        } else {
            return fail(status_ == OnlineStatus::Reconnecting ? Problem::Lost : Problem::Unreachable);
        }
    }
    if (!joined) {
        const int limit = status_ == OnlineStatus::Reconnecting ? kReconnectSteps : kConnectSteps;
        if (++waited_ > limit) return fail(status_ == OnlineStatus::Reconnecting ? Problem::Lost : Problem::Unreachable);
    }

    // The command goes out numbered even between lives, so that the numbers keep running.
    const net::Input in = state_.command(command);
    // Predictor and server share this number: a later view's lastInput tells reconcile() which
    // commands to drop and which to replay. With inputEvery at 2, numbers 2, 4 and 6 are sent; it
    // must not be 0, as it divides.
    if (joined) own_.step(in.newest, command);
    if (joined && socket_->state() == kite::SocketState::Open && in.newest % static_cast<uint32_t>(inputEvery) == 0)
        socket_->send(net::encode(net::ClientMessage{in}));
    others_.advance(steps_);
}

void OnlineClient::leave() {
    if (socket_ && socket_->state() == kite::SocketState::Open) socket_->send(net::encode(net::ClientMessage{net::Leave{}}));
    if (socket_) socket_->close();
    // A Failed or Refused status stays, so its reason can still be shown; any other becomes Over,
    // which makes later steps return at once.
    if (status_ != OnlineStatus::Failed && status_ != OnlineStatus::Refused) status_ = OnlineStatus::Over;
}

} // namespace online
