/*
 * Drives a replay through its GameLayer: buttons, keys, pad and timeline all end in the viewer's
 * watch calls, and nothing here changes the playback directly. The way back is update, which reads
 * position, speed and play state from the viewer and redraws what differs from the shown values. A
 * seek or a pause from any source therefore reaches the screen by the same path. The viewer must
 * have a playback for as long as the controls live, since only initWith checks for one.
 */
#include "match/ReplayControls.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include "engine/app/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "match/GameLayer.h"

namespace {
// Measured to each side of kBarY, so with the line at 40 the band runs from y 16 to y 64.
constexpr float kBarHeight = 24.f;   // the touchable band, a little more than the picture
constexpr float kStepsPerSecond = 60.f;
}

ReplayControls* ReplayControls::create(GameLayer* viewer) {
    return kite::createAutoreleased<ReplayControls>([&](ReplayControls& c) { return c.initWith(viewer); });
}

// Gives null when the button can't be made. The callers then go on without that control, so a
// lacking picture does not stop the viewer from opening.
kite::ui::Button* ReplayControls::addButton(const char* name, const char* picture, kite::Vec2 at) {
    kite::ui::Button* b = kite::ui::Button::create(picture);
    if (!b) return nullptr;
    b->setName(name);
    b->setPosition(at);
    addChild(b);
    return b;
}

bool ReplayControls::initWith(GameLayer* viewerIn) {
    if (!Node::init() || !viewerIn || !viewerIn->getPlayback()) return false;
    viewer = viewerIn;

    if (auto* b = addButton("btn_rp_leave", "btn_rp_leave.png", {90.f, kBarY}))
        b->addClickEventListener([this](kite::Ref*) { viewer->leaveWatch(); });
    // Starts with the pause picture to agree with shownPlaying, which is true at first; update
    // changes the picture only when the two states differ.
    playButton = addButton("btn_rp_play", "btn_rp_pause.png", {200.f, kBarY});
    if (playButton) playButton->addClickEventListener([this](kite::Ref*) { viewer->watchTogglePlay(); });
    if (auto* b = addButton("btn_rp_slower", "btn_rp_slower.png", {270.f, kBarY}))
        b->addClickEventListener([this](kite::Ref*) { viewer->watchChangeSpeed(-1); });
    if (auto* b = addButton("btn_rp_faster", "btn_rp_faster.png", {360.f, kBarY}))
        b->addClickEventListener([this](kite::Ref*) { viewer->watchChangeSpeed(1); });
    if (auto* b = addButton("btn_rp_follow", "btn_rp_follow.png", {960.f, 110.f}))
        b->addClickEventListener([this](kite::Ref*) { viewer->watchFollowNext(); });

    // Speed as steps a frame ("1:2" for one step every second frame); position as m:ss.
    speedLabel = kite::LabelAtlas::create("1", "num1.png", 12, 17, '0');
    if (speedLabel) {
        speedLabel->setAnchorPoint({0.5f, 0.5f});
        speedLabel->setPosition(315.f, kBarY);
        addChild(speedLabel);
    }
    if (kite::Sprite* bar = kite::Sprite::create("rp_timeline.png")) {
        bar->setName("rp_timeline");
        bar->setAnchorPoint({0.f, 0.5f});
        bar->setPosition(kBarLeft, kBarY);
        // Stretches the picture to the full 480 whatever its own width: one 240 wide is scaled by
        // 2. The lower bound of 1 keeps a picture without width from causing a division by zero.
        bar->setScaleX(kBarWidth / std::max(1.f, bar->getContentSize().width));
        addChild(bar);
    }
    knob = kite::Sprite::create("rp_knob.png");
    if (knob) {
        knob->setPosition(kBarLeft, kBarY);
        addChild(knob, 1);
    }
    timeLabel = kite::LabelAtlas::create("0:00", "num1.png", 12, 17, '0');
    if (timeLabel) {
        timeLabel->setAnchorPoint({0.f, 0.5f});
        timeLabel->setPosition(kBarLeft + kBarWidth + 14.f, kBarY);
        addChild(timeLabel);
    }

    kite::EventDispatcher& events = kite::Director::getInstance()->getEventDispatcher();
    auto* touch = kite::TouchListener::create();
    auto* keys = kite::KeyListener::create();
    auto* pad = kite::PadListener::create();
    // Without its listeners the node would show controls that don't respond to input, so creation
    // fails as a whole.
    if (!touch || !keys || !pad) return false;
    touch->setSwallowTouches(true);
    touch->onBegan = [this](const kite::Touch& t) {
        // The location is compared as it comes, not converted to node space, while the bar is
        // drawn at the same constants as a child. The node must therefore stay unmoved and
        // unscaled for the band and the picture to agree. The extra 10 at each end makes the first
        // and last step easy to hit; stepAt clamps the overshoot.
        const kite::Vec2 p = t.location;
        if (p.x < kBarLeft - 10.f || p.x > kBarLeft + kBarWidth + 10.f || std::fabs(p.y - kBarY) > kBarHeight) return false;
        dragging = true;
        viewer->watchSeek(stepAt(p.x));
        return true;
    };
    touch->onMoved = [this](const kite::Touch& t) {
        // A drag may leave the band: only the start of the touch is tested against it, and x alone
        // decides the step.
        if (dragging) viewer->watchSeek(stepAt(t.location.x));
    };
    touch->onEnded = [this](const kite::Touch&) { dragging = false; };
    touch->onCancelled = [this](const kite::Touch&) { dragging = false; };
    keys->onKeyReleased = [this](kite::KeyCode k) { onKey(k); };
    pad->onButtonReleased = [this](kite::PadButton b) { onPad(b); };
    events.addEventListenerWithSceneGraphPriority(touch, this);
    events.addEventListenerWithSceneGraphPriority(keys, this);
    events.addEventListenerWithSceneGraphPriority(pad, this);
    scheduleUpdate();
    // Fills in the knob and read-outs before the first frame; the children it writes to must exist
    // by now.
    update(0.f);
    return true;
}

uint64_t ReplayControls::stepAt(float screenX) const {
    // With the bar from 400 to 880, x = 520 gives 0.25, which in a match of 7200 steps is step
    // 1800.
    const float t = std::clamp((screenX - kBarLeft) / kBarWidth, 0.f, 1.f);
    const double length = static_cast<double>(viewer->getPlayback()->length());
    return static_cast<uint64_t>(std::llround(t * length));
}

// Works in signed numbers because a step back near the start goes below zero: from position 120,
// -300 gives -180, which is cut to 0. Converted to unsigned uncut, it would become a huge step.
void ReplayControls::seekBy(int64_t steps) {
    const auto at = static_cast<int64_t>(viewer->getPlayback()->position());
    viewer->watchSeek(static_cast<uint64_t>(std::max<int64_t>(0, at + steps)));
}

// Called on release, so holding an arrow key down seeks once, not repeatedly.
void ReplayControls::onKey(kite::KeyCode key) {
    switch (key) {
    case kite::KeyCode::Space:
    case kite::KeyCode::Enter:
        viewer->watchTogglePlay();
        break;
    case kite::KeyCode::Left:
        seekBy(-static_cast<int64_t>(kSeekSteps));
        break;
    case kite::KeyCode::Right:
        seekBy(static_cast<int64_t>(kSeekSteps));
        break;
    case kite::KeyCode::Up:
        viewer->watchChangeSpeed(1);
        break;
    case kite::KeyCode::Down:
        viewer->watchChangeSpeed(-1);
        break;
    case kite::KeyCode::F:
    case kite::KeyCode::Tab:
        viewer->watchFollowNext();
        break;
    case kite::KeyCode::Escape:
    case kite::KeyCode::Back:
        viewer->leaveWatch();
        break;
    default:
        break;
    }
}

void ReplayControls::onPad(kite::PadButton button) {
    switch (button) {
    case kite::PadButton::A:
        viewer->watchTogglePlay();
        break;
    case kite::PadButton::DPadLeft:
        seekBy(-static_cast<int64_t>(kSeekSteps));
        break;
    case kite::PadButton::DPadRight:
        seekBy(static_cast<int64_t>(kSeekSteps));
        break;
    case kite::PadButton::RightShoulder:
        viewer->watchChangeSpeed(1);
        break;
    case kite::PadButton::LeftShoulder:
        viewer->watchChangeSpeed(-1);
        break;
    case kite::PadButton::X:
    case kite::PadButton::Y:
        viewer->watchFollowNext();
        break;
    case kite::PadButton::B:
        viewer->leaveWatch();
        break;
    default:
        break;
    }
}

void ReplayControls::update(float) {
    const replay::ReplayPlayback* p = viewer->getPlayback();
    if (knob) {
        // A playback of length zero leaves the knob at the left end instead of dividing by zero.
        const float t = p->length() ? static_cast<float>(p->position()) / static_cast<float>(p->length()) : 0.f;
        knob->setPositionX(kBarLeft + t * kBarWidth);
    }
    // Position counts steps at 60 a second: step 4500 is second 75, shown as "1:15". The text is
    // rebuilt only when the whole second changes; shownSecond starts at -1, so the first call
    // always writes it.
    const int second = static_cast<int>(static_cast<float>(p->position()) / kStepsPerSecond);
    if (second != shownSecond && timeLabel) {
        shownSecond = second;
        char text[16];
        std::snprintf(text, sizeof text, "%d:%02d", second / 60, second % 60);
        timeLabel->setString(text);
    }
    if (viewer->isWatchPlaying() != shownPlaying && playButton) {
        shownPlaying = viewer->isWatchPlaying();
        playButton->loadTextureNormal(shownPlaying ? "btn_rp_pause.png" : "btn_rp_play.png");
    }
    if (viewer->getWatchSpeed() != shownSpeed && speedLabel) {
        shownSpeed = viewer->getWatchSpeed();
        char text[16];
        // Below one step a frame the speed is shown as its inverse: 0.5 gives "1:2" and 0.25 gives
        // "1:4". Rounding absorbs the float error of the division.
        if (shownSpeed < 1.f) {
            std::snprintf(text, sizeof text, "1:%d", static_cast<int>(std::lround(1.f / shownSpeed)));
        } else {
            std::snprintf(text, sizeof text, "%d", static_cast<int>(shownSpeed));
        }
        speedLabel->setString(text);
    }
}
