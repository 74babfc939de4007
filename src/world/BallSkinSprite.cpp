/*
 * Steps a picture widget through a skin's frames on a timer while the skin is selected. SnakeBody
 * finds the frame names, setSelect starts or stops the timer, and updateImg loads the next name.
 * Without a widget only the counter moves.
 */
#include "world/BallSkinSprite.h"

#include "world/SnakeBody.h"

namespace {
constexpr float kPreviewInterval = 0.1f;
const char* const kPreviewKey = "BallSkinSprite.updateImg";
} // namespace

BallSkinSprite* BallSkinSprite::create(int skin, kite::ui::ImageView* view) {
    return kite::createAutoreleased<BallSkinSprite>([&](BallSkinSprite& node) {
        node.view = view;
        node.initSprite(skin);
        if (!node.init()) return false;
        if (node.view && !node.frames.empty()) node.view->loadTexture(node.frames[0]);
        return true;
    });
}

void BallSkinSprite::initSprite(int skin) {
    frames = SnakeBody::findSkinFrames(skin);
    // The frame counter is left alone: a running preview goes on with the new skin's frames.
    if (view && !frames.empty()) view->loadTexture(frames[0]);
}

void BallSkinSprite::updateImg(float) {
    // The bound is read afresh each tick, since initSprite may have swapped in a shorter list.
    if (frameCounter < static_cast<int>(frames.size())) {
        if (view) view->loadTexture(frames[static_cast<size_t>(frameCounter)]);
        ++frameCounter;
    } else {
        // This tick loads nothing: with 3 frames the last one stays up for two intervals, 0.2 s.
        frameCounter = 0;
    }
}

void BallSkinSprite::setSelect(bool selected) {
    if (selected && frames.size() >= 2) {
        frameCounter = 0;
        schedule([this](float dt) { updateImg(dt); }, kPreviewInterval, kPreviewKey);
        return;
    }
    if (view) view->stopAllActions();
    unschedule(kPreviewKey);
    if (view && !frames.empty()) view->loadTexture(frames[0]);
}
