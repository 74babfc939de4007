#pragma once
// The picture of one ball of the world: its skin ball (with the face), turned along its heading,
// scaled to its size, with the shield's decoration while it is shielded. Reads the world's ball
// every frame; keeps no game state.
#include "engine/base/Math.h"
#include "engine/scene/Node.h"
#include "sim/Ball.h"
#include "world/SnakeBody.h"

class SnakeSprite final : public kite::Node {
public:
    static SnakeSprite* createSnakeSprite(const sim::Ball& ball, float drawScale);
    bool initSnake(const sim::Ball& ball, float drawScale);
    const char* kindName() const override { return "SnakeSprite"; }

    // Places the picture where the ball is, its picture scaled by drawScale (the ball's picture
    // is 256 points across: scale 1 draws a radius of 128).
    void show(const sim::Ball& ball, float drawScale);
    // Shows or hides the shield's decoration (made once, then only shown and hidden).
    void setShielded(bool on);

    sim::BallKey getKey() const { return key; }
    SnakeBody* getSnakeHead() const { return head; }

    // The engine's rotation (clockwise degrees) of a heading: the face points along it.
    static float rotationFor(float direction);

private:
    sim::BallKey key = sim::kNoKey;
    SnakeBody* head = nullptr;   // owned through the scene graph
    bool shielded = false;
};
