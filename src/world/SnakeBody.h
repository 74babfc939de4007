#pragma once
// A snake's ball: shows the skin, cycles its animation frames every 0.2 s, carries the face.
#include <string>
#include <vector>
#include "engine/base/Math.h"
#include "engine/base/RefPtr.h"
#include "engine/media/Sprite.h"
#include "engine/media/Texture.h"

class SnakeBody : public kite::Sprite {
public:
    static SnakeBody* createSnakeBody(kite::Vec2 position, int zOrder, int skin, int skinIndex);
    bool initBody(kite::Vec2 position, int zOrder, int skin, int skinIndex);
    const char* kindName() const override { return "SnakeBody"; }

    virtual int getSkinIndex() const { return skinIndex; }

    void initSprite(int skin);
    void updateImg(float dt);
    void setSnakeScale(float scale);

    // The picture names of a skin's frames: frame 1, 2, ... up to the first missing one or 9.
    static std::vector<std::string> findSkinFrames(int skin);

    const std::vector<std::string>& getFrameNames() const { return frames; }
    int getFrameCounter() const { return frameCounter; }

private:
    int skinIndex = 0;
    kite::Sprite* face = nullptr;   // owned through the scene graph
    std::vector<std::string> frames;
    // The pictures of `frames`, held so that a step only switches the picture.
    std::vector<kite::RefPtr<kite::Texture>> frameTextures;
    int frameCounter = 0;
};
