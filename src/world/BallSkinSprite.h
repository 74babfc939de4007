#pragma once
// Plays a skin's frames inside a picture widget of the skin shop (every 0.1 s while selected).
#include <string>
#include <vector>
#include "engine/scene/Node.h"
#include "engine/ui/ImageView.h"

class BallSkinSprite : public kite::Node {
public:
    static BallSkinSprite* create(int skin, kite::ui::ImageView* view);
    const char* kindName() const override { return "BallSkinSprite"; }
    void initSprite(int skin);
    void updateImg(float dt);
    void setSelect(bool selected);

    const std::vector<std::string>& getFrameNames() const { return frames; }
    int getFrameCounter() const { return frameCounter; }

private:
    kite::ui::ImageView* view = nullptr;   // not owned
    int frameCounter = 0;
    std::vector<std::string> frames;
};
