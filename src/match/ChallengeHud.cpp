/*
 * Draws the match's kill feed, minimap and board scores from the simulation world. follow() drives
 * it: it reads the world's events, adds a feed row for each kill by contact, ages the rows,
 * rewrites the scores when the board changed and redraws the minimap at intervals. Sprites and
 * labels are kept in the lists between calls; minimap dots and score labels are reused and hidden
 * when there is nothing to show, while feed rows are removed.
 */
#include "match/ChallengeHud.h"

#include <algorithm>
#include <string>

namespace {

constexpr float kMapSize = 150.f;
constexpr float kMapInner = 136.f;        // the arena's square inside the frame
constexpr kite::Vec2 kMapAt{88.f, 420.f};
constexpr int kMapEveryFrames = 6;
constexpr int kFeedFrames = 240;          // four seconds
constexpr float kFeedTop = 520.f;
constexpr float kFeedStep = 20.f;
constexpr float kNameWidth = 230.f;
constexpr float kNameHeight = 25.f;
constexpr float kNameScale = 0.7f;
constexpr int kMaxNameIndex = 40;
// The board's rows (as the match screen places them).
constexpr float kRankTopY = 266.f;
constexpr float kRankStep = 28.f;
constexpr float kScoreX = 158.f;
constexpr size_t kBoardRows = 10;   // the rows the board shows

// The name of a ball that died in the last step: a dead bot is already replaced under its name.
int nameOf(const sim::World& world, sim::BallKey key) {
    // A ball still in the world answers directly. Otherwise the spawn event whose `other` is the
    // old key leads to its replacement, which has the same name. With neither, 0 comes back, for
    // which nameStrip() has no picture.
    if (const sim::Ball* b = world.findBall(key)) return b->nameIndex;
    for (const sim::Event& e : world.events())
        if (e.kind == sim::EventKind::BallSpawned && e.other == key)
            if (const sim::Ball* b = world.findBall(e.ball)) return b->nameIndex;
    return 0;
}

} // namespace

ChallengeHud* ChallengeHud::create(kite::Node* boardPanel) {
    return kite::createAutoreleased<ChallengeHud>([&](ChallengeHud& h) { return h.initHud(boardPanel); });
}

bool ChallengeHud::initHud(kite::Node* boardPanel) {
    if (!Node::init()) return false;
    // May be null: the feed and minimap still work, and showBoardScores() does nothing.
    board = boardPanel;
    minimap = kite::Sprite::create("minimap_bg.png");
    if (!minimap) return false;
    minimap->setPosition(kMapAt);
    addChild(minimap);
    // Makes kBiggest + 1 dots: index 0 is the player's, green and drawn above the others, and the
    // rest are for the biggest balls. showMinimap() relies on this layout and indexes the list
    // without checking its size.
    for (int i = 0; i <= kBiggest; ++i) {
        kite::Sprite* dot = kite::Sprite::create("minimap_dot.png");
        if (!dot) return false;
        dot->setColor(i == 0 ? kite::Color3B::GREEN : kite::Color3B(255, 90, 70));
        dot->setVisible(false);
        minimap->addChild(dot, i == 0 ? 2 : 1);
        dots.push_back(dot);
    }
    return true;
}

int ChallengeHud::minimapDotsShown() const {
    return static_cast<int>(std::count_if(dots.begin(), dots.end(), [](kite::Sprite* d) { return d->isVisible(); }));
}

// Names are numbered from 1 and stacked in one picture, 25 points each: name 3 is cut out at y =
// 25 * 2 = 50. An index outside 1 to 40 gives null.
kite::Sprite* ChallengeHud::nameStrip(int nameIndex) {
    if (nameIndex < 1 || nameIndex > kMaxNameIndex) return nullptr;
    kite::Sprite* strip = kite::Sprite::create(
        "skin_player_name.png", kite::Rect(0.f, kNameHeight * static_cast<float>(nameIndex - 1), kNameWidth, kNameHeight));
    if (strip) strip->setScale(kNameScale);
    return strip;
}

void ChallengeHud::follow(const sim::World& world) {
    bool boardChanged = false;
    for (const sim::Event& e : world.events()) {
        if (e.kind == sim::EventKind::BallDied && e.death == sim::Death::Contact && e.other != sim::kNoKey)
            addKill(world, e.other, e.ball);
        if (e.kind == sim::EventKind::BoardChanged) boardChanged = true;
    }
    // Runs after the new kills are added, so a row made in this call drops from 240 to 239 at
    // once.
    for (FeedRow& row : feed) --row.framesLeft;
    // Every row starts with the same count and joins at the back, so the front one runs out first
    // and looking there is enough.
    while (!feed.empty() && feed.front().framesLeft <= 0) {
        feed.front().node->removeFromParentAndCleanup(true);
        feed.pop_front();
    }
    if (boardChanged) showBoardScores(world);
    if (minimapFrames-- <= 0) {
        minimapFrames = kMapEveryFrames;
        showMinimap(world);
    }
}

void ChallengeHud::addKill(const sim::World& world, sim::BallKey killer, sim::BallKey victim) {
    kite::Sprite* who = nameStrip(nameOf(world, killer));
    kite::Sprite* whom = nameStrip(nameOf(world, victim));
    kite::Sprite* ate = kite::Sprite::create("feed_ate.png");
    // A kill without both names is left out of the feed. Nothing has been attached to the HUD yet,
    // so there is nothing to undo.
    if (!who || !whom || !ate) return;
    kite::Node* row = kite::Node::create();
    if (!row) return;
    // The names' text starts 45 points into their strips.
    who->setPosition(-70.f, 0.f);
    ate->setPosition(20.f, 0.f);
    whom->setPosition(110.f, 0.f);
    ate->setColor(kite::Color3B(255, 210, 80));
    row->addChild(who);
    row->addChild(ate);
    row->addChild(whom);
    if (const sim::Ball* p = world.player(); p && (p->key == killer || p->key == victim))
        (p->key == killer ? who : whom)->setColor(kite::Color3B::GREEN);
    addChild(row);
    feed.push_back({row, kFeedFrames});
    // Over the limit the oldest rows go early, whatever time they have left.
    while (feed.size() > static_cast<size_t>(kFeedRows)) {
        feed.front().node->removeFromParentAndCleanup(true);
        feed.pop_front();
    }
    // Newest on top.
    float y = kFeedTop;
    for (auto it = feed.rbegin(); it != feed.rend(); ++it, y -= kFeedStep) it->node->setPosition(512.f, y);
}

void ChallengeHud::showMinimap(const sim::World& world) {
    const float arena = world.rules().arenaSize;
    const float inset = (kMapSize - kMapInner) / 2.f;
    auto place = [&](kite::Sprite* dot, const sim::Ball& b, float size) {
        // Scales an arena position to the inner square and shifts it past the frame, (150 - 136) /
        // 2 = 7 points wide. A ball in the middle of the arena lands at 7 + 0.5 * 136 = 75, the
        // middle of the map.
        dot->setPosition(inset + b.position.x / arena * kMapInner, inset + b.position.y / arena * kMapInner);
        dot->setScale(size);
        dot->setVisible(true);
    };
    const sim::Ball* player = world.player();
    place(dots[0], *player, 0.6f);
    // The biggest balls other than the player's, biggest first.
    std::vector<const sim::Ball*> others;
    for (const sim::Ball& b : world.balls())
        if (b.ai && b.alive && b.listed) others.push_back(&b);
    const size_t shown = std::min(others.size(), static_cast<size_t>(kBiggest));
    // Orders only as many balls as there are dots to place; the rest stay in no particular order
    // and are not read.
    std::partial_sort(others.begin(), others.begin() + static_cast<long>(shown), others.end(),
                      [](const sim::Ball* a, const sim::Ball* b) { return a->radius() > b->radius(); });
    for (size_t i = 0; i < static_cast<size_t>(kBiggest); ++i) {
        if (i < shown) {
            // Drawn bigger for bigger balls, never smaller than the player's dot.
            place(dots[i + 1], *others[i], std::clamp(others[i]->radius() / 60.f, 0.5f, 1.2f));
        } else {
            dots[i + 1]->setVisible(false);
        }
    }
}

void ChallengeHud::showBoardScores(const sim::World& world) {
    if (!board) return;
    const std::vector<int>& order = world.board();
    // Labels are added as the board grows and are never removed; the loop below hides those beyond
    // the current order or the visible rows.
    while (scores.size() < order.size()) {
        kite::LabelAtlas* label = kite::LabelAtlas::create("0", "num1.png", 12, 17, '0');
        if (!label) return;
        // Anchored at the right edge, so that longer scores grow to the left and the last digits
        // stay in line.
        label->setAnchorPoint({1.f, 0.5f});
        label->setScale(0.75f);
        board->addChild(label, 5);
        scores.push_back(label);
    }
    const sim::Ball* player = world.player();
    for (size_t i = 0; i < scores.size(); ++i) {
        kite::LabelAtlas* label = scores[i];
        if (i >= order.size() || i >= kBoardRows) {
            label->setVisible(false);
            continue;
        }
        // The row's ball: the player's own for the player's name. A mirrored room says its
        // rows' scores itself (a person's split pieces count together there).
        int score = 0;
        // A score the room supplies wins over the search through the balls, row by row; rows past
        // the end of that list use the search.
        const std::vector<int>& roomScores = world.boardScores();
        if (i < roomScores.size()) {
            score = roomScores[i];
        } else {
            for (const sim::Ball& b : world.balls()) {
                // Several balls can carry one name, so a ball that is not a bot counts only if it
                // is the player's own. If none matches, the row shows 0.
                if (b.listed && b.nameIndex == order[i] && (b.ai || &b == player)) {
                    score = b.score;
                    break;
                }
            }
        }
        label->setString(std::to_string(score));
        // Rows run downwards from the top one: row 3 sits at 266 - 28 * 3 = 182.
        label->setPosition(kScoreX, kRankTopY - kRankStep * static_cast<float>(i));
        label->setVisible(true);
    }
}
