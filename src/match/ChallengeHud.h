#pragma once
// What a Challenge match adds to the HUD: a minimap of the arena with the player and the
// biggest balls, scores beside the board's names, and a short feed of kills ("Kiwi ate
// Noodle"). It follows the world after each step; the minimap is redrawn a few times a second.
#include <deque>
#include <vector>
#include "engine/media/LabelAtlas.h"
#include "engine/media/Sprite.h"
#include "engine/scene/Node.h"
#include "sim/World.h"

class ChallengeHud final : public kite::Node {
public:
    // board: the ranking board's panel (a back-reference), whose rows the scores go beside.
    static ChallengeHud* create(kite::Node* board);
    bool initHud(kite::Node* board);
    const char* kindName() const override { return "ChallengeHud"; }

    void follow(const sim::World& world);

    // Read-outs for tests.
    size_t feedRows() const { return feed.size(); }
    int minimapDotsShown() const;

private:
    static constexpr int kBiggest = 5;
    static constexpr int kFeedRows = 3;

    void addKill(const sim::World& world, sim::BallKey killer, sim::BallKey victim);
    void showMinimap(const sim::World& world);
    void showBoardScores(const sim::World& world);
    kite::Sprite* nameStrip(int nameIndex);

    kite::Node* board = nullptr;          // back-reference: the layout owns it
    kite::Sprite* minimap = nullptr;      // owned through the scene graph, as are the rest
    std::vector<kite::Sprite*> dots;      // the player's first
    std::vector<kite::LabelAtlas*> scores;
    struct FeedRow {
        kite::Node* node;
        int framesLeft;
    };
    std::deque<FeedRow> feed;
    int minimapFrames = 0;
};
