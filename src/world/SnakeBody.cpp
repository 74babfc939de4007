#include "world/SnakeBody.h"

#include <cstdio>

#include "engine/app/Director.h"
#include "engine/io/Resources.h"
#include "engine/media/TextureCache.h"
#include "util/StringUtil.h"

namespace {
constexpr int kMaxSkinFrames = 9;
constexpr float kFrameInterval = 0.2f;
const char* const kAnimationKey = "SnakeBody.updateImg";
} // namespace

SnakeBody* SnakeBody::createSnakeBody(kite::Vec2 position, int zOrder, int skin, int skinIndex) {
    return kite::createAutoreleased<SnakeBody>([&](SnakeBody& body) {
        if (!body.initBody(position, zOrder, skin, skinIndex)) return false;
        kite::Sprite* faceSprite = kite::Sprite::create("skin_faceto.png");
        if (!faceSprite) return false;
        faceSprite->setAnchorPoint({0.5f, 0.5f});
        // The centre of the 256 x 256 ball picture: the face turns and scales with the ball.
        faceSprite->setPosition(128.f, 128.f);
        body.addChild(faceSprite);
        body.face = faceSprite;
        body.initSprite(skin);
        return true;
    });
}

bool SnakeBody::initBody(kite::Vec2 position, int zOrder, int skin, int index) {
    skinIndex = index;
    char name[48];
    std::snprintf(name, sizeof name, "ball_skin_%d_%d.png", skin, index);
    if (!initWithFile(name)) return false;
    setLocalZOrder(zOrder);
    setPosition(position);
    return true;
}

std::vector<std::string> SnakeBody::findSkinFrames(int skin) {
    const std::string pattern = StringUtil::replaceAll("ball_skin_#1_#2.png", "#1", std::to_string(skin));
    kite::TextureCache& cache = kite::Director::getInstance()->getTextureCache();
    std::vector<std::string> names;
    for (int n = 1; n <= kMaxSkinFrames; ++n) {
        std::string name = StringUtil::replaceAll(pattern, "#2", std::to_string(n));
        // The first missing frame ends the animation, even if later ones exist. Probing for the
        // file first keeps the expected end of the search out of the log.
        if (!kite::Resources::instance().fullPathFor(name) || !cache.addImage(name)) break;
        names.push_back(std::move(name));
    }
    return names;
}

void SnakeBody::initSprite(int skin) {
    frames = findSkinFrames(skin);
    kite::TextureCache& cache = kite::Director::getInstance()->getTextureCache();
    frameTextures.clear();
    for (const std::string& name : frames) frameTextures.emplace_back(cache.addImage(name));
    // NOTE: with no frame 1 at all the ball keeps the placeholder picture of initBody.
    if (frameTextures.empty()) return;
    setTexture(frameTextures[0].get());
    if (frameTextures.size() > 1) {
        frameCounter = 0;
        schedule([this](float dt) { updateImg(dt); }, kFrameInterval, kAnimationKey);
    }
}

void SnakeBody::updateImg(float) {
    if (frameCounter < static_cast<int>(frameTextures.size())) {
        setTexture(frameTextures[static_cast<size_t>(frameCounter)].get());
        ++frameCounter;
    } else {
        // The last frame is held one more step before the loop restarts.
        frameCounter = 0;
    }
}

void SnakeBody::setSnakeScale(float scale) { setScale(scale); }
