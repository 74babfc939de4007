// A room seen by one of its players: what the server sent, shown through the world's data.
#include <algorithm>
#include "sim/World.h"

namespace sim {

// Replaces the ball list and the mirrored food with the server's picture, and turns the
// differences into events. Both food walks below only move forward, so the food span must come in
// ascending key order.
void World::mirror(std::span<const MirrorBall> balls, std::span<const MirrorFood> food, std::span<const MirrorKill> kills) {
    events_.clear();
    eatenFood_.clear();

    auto listed = [&](BallKey key) {
        return std::any_of(balls.begin(), balls.end(), [key](const MirrorBall& m) { return m.key == key; });
    };
    auto killerOf = [&](BallKey key) {
        for (const MirrorKill& k : kills)
            if (k.victim == key) return k.killer;
        return kNoKey;
    };
    const MirrorBall* own = nullptr;
    for (const MirrorBall& m : balls)
        if (m.own) own = &m;

    // The balls that went: died (by whom, when the server said) or out of sight.
    std::vector<Ball> next;
    // One more than was sent: the own ball may stay in the list after its death without being in
    // the message.
    next.reserve(balls.size() + 1);
    // Points into balls_, so it may be used only until the list is replaced below.
    const Ball* oldOwn = !balls_.empty() && balls_.front().leader ? &balls_.front() : nullptr;
    for (const Ball& b : balls_) {
        if (listed(b.key)) continue;
        // Runs once per death: the copy is kept as not alive, so the next picture without an own
        // ball takes the silent branch below.
        if (&b == oldOwn && !own && b.alive) {
            // Waiting to respawn: the ball stays where it died, for the camera and the panel.
            Ball dead = b;
            dead.alive = false;
            dead.canMove = false;
            next.push_back(dead);
            emit({.kind = EventKind::BallDied, .death = Death::Contact, .ball = b.key, .other = killerOf(b.key)});
            continue;
        }
        if (&b == oldOwn && !own) {
            next.push_back(b);
            continue;
        }
        const BallKey killer = killerOf(b.key);
        // Going out of sight is reported as a death as well; with no matching kill the killer is
        // kNoKey.
        emit({.kind = EventKind::BallDied, .death = Death::Contact, .ball = b.key, .other = killer});
    }
    std::vector<BallKey> fresh;
    auto place = [&](const MirrorBall& m) {
        // Starts from the ball's previous state, so what the message does not carry, such as
        // length and kills, survives from picture to picture. This needs balls_ to be still the
        // old list.
        const Ball* before = findBall(m.key);
        Ball b = before ? *before : Ball{};
        if (!before) fresh.push_back(m.key);
        b.key = m.key;
        // Each ball gets its own id here, so a piece does not share one with its whole ball as it
        // does in a simulated room.
        b.id = static_cast<int>(m.key);
        b.nameIndex = std::clamp(m.name, 1, NamePool::kNames);
        b.skin = std::clamp(m.skin, 1, 16);
        b.ai = !m.own;
        b.leader = m.own;
        b.remote = m.remote;
        b.alive = true;
        b.listed = true;
        b.canMove = true;
        b.position = m.position;
        // Target equals direction, so no turn is left pending.
        b.direction = b.target = m.heading;
        // The inverse of radius = scale * 32: a radius of 48 gives a scale of 1.5.
        b.scale = m.radius / 32.f;
        b.score = m.score;
        b.speedRate = m.boosting ? 2.f : 1.f;
        b.shielded = m.own && m.guarded;
        b.guard = m.guarded ? 1.f : 0.f;
        // The box shrinks to the current point; places from earlier pictures are not gathered.
        b.minX = b.maxX = m.position.x;
        b.minY = b.maxY = m.position.y;
        next.push_back(b);
    };
    if (own) {
        place(*own);
        // The own ball leads the list.
        std::rotate(next.begin(), next.end() - 1, next.end());
    }
    for (const MirrorBall& m : balls)
        if (!m.own) place(m);
    balls_ = std::move(next);
    // Held back until balls_ is the new list, so the spawned balls are already in it.
    for (BallKey key : fresh) emit({.kind = EventKind::BallSpawned, .ball = key});

    // Food: what is no longer there was eaten (by the nearest ball, as far as the picture goes).
    std::vector<std::pair<FoodKey, uint32_t>> kept;
    kept.reserve(food.size());
    size_t i = 0;
    // A merge of two sorted lists. With 3, 5, 9 known and 5, 9, 12 sent, 3 is eaten, 5 and 9 are
    // kept, and the second walk creates 12.
    for (const auto& [key, slot] : mirrorFood_) {
        while (i < food.size() && food[i].key < key) ++i;
        if (i < food.size() && food[i].key == key) {
            kept.emplace_back(key, slot);
            continue;
        }
        Food& f = food_[slot];
        // With no living ball in the list, the food is eaten where it lies.
        kite::Vec2 eater = f.position;
        float best = 1e9f;
        for (const Ball& b : balls_) {
            const float d = b.position.distance(f.position);
            if (b.alive && d < best) {
                best = d;
                eater = b.position;
            }
        }
        // Copied before the key is cleared, so the record still says which food it was.
        eatenFood_.push_back(f);
        emit({.kind = EventKind::FoodEaten, .food = key, .at = eater});
        f.key = kNoKey;
        freeFood_.push_back(slot);
    }
    size_t k = 0;
    std::vector<std::pair<FoodKey, uint32_t>> all;
    all.reserve(food.size());
    for (const MirrorFood& m : food) {
        while (k < kept.size() && kept[k].first < m.key) ++k;
        // Known food keeps its slot and its looks: colour and position are taken from the message
        // only when it first appears.
        if (k < kept.size() && kept[k].first == m.key) {
            all.push_back(kept[k]);
            continue;
        }
        Food f = makeFood(m.kind == 2 ? 2 : 1);
        f.key = m.key;
        f.colour = std::clamp(m.colour, 0, 7);
        f.position = m.position;
        // Food on or past the arena's edge is counted in the outermost cell, so the index stays on
        // the grid.
        f.cellX = std::clamp(static_cast<int>(m.position.x / rules_.cellSize), 0, kCells - 1);
        f.cellY = std::clamp(static_cast<int>(m.position.y / rules_.cellSize), 0, kCells - 1);
        all.emplace_back(m.key, storeFood(f));
        emit({.kind = EventKind::FoodSpawned, .food = m.key});
    }
    // Built in the order of the span, so it is sorted for the next call's walk.
    mirrorFood_ = std::move(all);
    rebuildBoxes();
}

void World::mirrorBoard(int stepsLeft, std::vector<int> board, std::vector<int> scores, int place, int shownScore) {
    // Compared before the moves below overwrite the old lists. A change of time, place or shown
    // score alone raises no event.
    if (board != board_ || scores != boardScores_) emit({.kind = EventKind::BoardChanged});
    stepsLeft_ = stepsLeft;
    board_ = std::move(board);
    boardScores_ = std::move(scores);
    place_ = place;
    shownScore_ = shownScore;
}

} // namespace sim
