#pragma once
// The replay viewer's controls over the match's HUD: leave, play and pause, slower and faster,
// the timeline (a tap or a drag on it seeks), follow the next ball, and the position and speed
// read out. Keys: Space plays and pauses, Left and Right seek 5 s, Up and Down change the speed,
// F or Tab follows the next ball, Escape leaves. Pad: A, the D-pad, the shoulders, X, B.
#include <cstdint>
#include "engine/input/Touch.h"
#include "engine/media/LabelAtlas.h"
#include "engine/media/Sprite.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"

class GameLayer;

class ReplayControls : public kite::Node {
public:
    static constexpr uint64_t kSeekSteps = 300;   // 5 s
    // Where the timeline lies on the screen (its centre line).
    static constexpr float kBarLeft = 400.f, kBarWidth = 480.f, kBarY = 40.f;

    // `viewer` owns the controls (they are its child) and outlives them.
    static ReplayControls* create(GameLayer* viewer);
    bool initWith(GameLayer* viewer);
    const char* kindName() const override { return "ReplayControls"; }
    void update(float dt) override;

    // The step a point on the timeline stands for (clamped to the match).
    uint64_t stepAt(float screenX) const;

private:
    kite::ui::Button* addButton(const char* name, const char* picture, kite::Vec2 at);
    void onKey(kite::KeyCode key);
    void onPad(kite::PadButton button);
    void seekBy(int64_t steps);

    GameLayer* viewer = nullptr;   // back-reference: the parent
    kite::ui::Button* playButton = nullptr;
    kite::Sprite* knob = nullptr;
    kite::LabelAtlas* timeLabel = nullptr;
    kite::LabelAtlas* speedLabel = nullptr;
    bool dragging = false;
    bool shownPlaying = true;
    int shownSecond = -1;
    float shownSpeed = 0.f;
};
