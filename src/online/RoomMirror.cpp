/*
 * Copies what the client knows into a sim::World on each follow(). The own ball comes from the
 * predictor and the others from the interpolator every time, while food and kills are read only
 * from a new snapshot. Balls, food and kills go in first, then the board.
 */
#include "online/RoomMirror.h"
#include "online/WireUnits.h"

namespace online {
namespace {

sim::MatchSetup emptyRoom(sim::Rules rules) {
    // The world must bring no balls or food of its own, or they would stand beside the room's.
    rules.hostBall = false;
    rules.aiBalls = 0;
    rules.seedFood = 0;
    return {.rules = rules};
}

// Flag bits are 1 for remote, 2 for boosting and 4 for guarded, so 5 is a remote, guarded ball.
sim::MirrorBall mirrored(const ShownBall& s) {
    return {.key = s.key, .name = s.name, .skin = s.skin, .position = s.position, .heading = s.heading,
            .radius = s.radius, .score = s.score, .remote = (s.flags & 1) != 0, .boosting = (s.flags & 2) != 0,
            .guarded = (s.flags & 4) != 0};
}

} // namespace

RoomMirror::RoomMirror(const sim::Rules& rules) : world_(std::make_unique<sim::World>(emptyRoom(rules))) {}

void RoomMirror::follow(const OnlineClient& client) {
    const auto& view = client.state().view();
    balls_.clear();
    kills_.clear();
    if (const sim::Ball* own = client.own().ball()) {
        // The predictor holds a ball only after a view was reconciled, so view is set here.
        // lower_bound needs the balls sorted by key and may land on the next larger key, hence the
        // check below.
        const auto it = std::lower_bound(view->balls.begin(), view->balls.end(), own->key,
                                         [](const net::BallState& b, uint32_t k) { return b.key < k; });
        sim::MirrorBall m{.key = own->key, .position = client.own().shown(), .heading = own->direction,
                          .radius = own->radius(), .score = own->score, .own = true, .remote = true,
                          .boosting = own->speedRate > 1.f};
        if (it != view->balls.end() && it->key == own->key) {
            m.name = it->name;
            m.skin = it->skin;
            m.guarded = (it->flags & 4) != 0;
        }
        balls_.push_back(m);
    }
    for (const ShownBall& s : client.others().balls()) {
        balls_.push_back(mirrored(s));
        // Far balls come without a score; the board knows the best ones'.
        if (s.score == 0 && view)
            for (const net::BoardRow& r : view->board)
                if (r.key == s.key) balls_.back().score = static_cast<int>(r.score);
    }
    // kills_ is emptied on every call but filled only here, so a kill reaches mirror() once,
    // however many steps pass before the next snapshot; food_ keeps its contents in between.
    const bool freshView = view && client.state().snapshots() != lastSnapshot_;
    if (freshView) {
        lastSnapshot_ = client.state().snapshots();
        food_.clear();
        food_.reserve(view->food.size());
        for (const net::FoodState& f : view->food)
            food_.push_back({.key = f.key, .position = {fromWire(f.x), fromWire(f.y)}, .kind = f.kind, .colour = f.colour});
        for (const net::Kill& k : view->kills)
            kills_.push_back({.killer = k.killer == net::kNone ? sim::kNoKey : k.killer, .victim = k.victim});
    }
    world_->mirror(balls_, food_, kills_);
    if (view) {
        board_.clear();
        boardScores_.clear();
        for (const net::BoardRow& row : view->board) {
            board_.push_back(row.name);
            boardScores_.push_back(static_cast<int>(row.score));
        }
        // The room says where the player stands, inside its top ten or not; between two lives
        // the last place stays.
        const int place = view->place != 0 ? static_cast<int>(view->place) : world_->place();
        // Between lives there is no predicted ball, and the score goes in as 0.
        const sim::Ball* own = client.own().ball();
        world_->mirrorBoard(static_cast<int>(view->stepsLeft), board_, boardScores_, place, own ? own->score : 0);
    }
}

} // namespace online
