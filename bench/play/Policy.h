#pragma once
// A scripted player that plays by sight: each look at the screen becomes one command.
#include <string>
#include "ScreenView.h"
#include "sim/Command.h"

class Policy {
public:
    enum class Kind { Idle, Circling, Fleeing, FleeAndEat, Hunter, Reckless };
    static constexpr Kind kAll[] = {Kind::Idle, Kind::Circling, Kind::Fleeing, Kind::FleeAndEat, Kind::Hunter,
                                    Kind::Reckless};

    explicit Policy(Kind kind) : kind_(kind) {}
    static std::string name(Kind kind);

    // The command for this look.
    sim::Command decide(const ScreenView& view);

private:
    // Away from every bigger-looking ball near enough to matter, and from the border; zero
    // when nothing threatens.
    kite::Vec2 escape(const ScreenView& view) const;
    kite::Vec2 awayFromWalls(const ScreenView& view, float reach) const;
    kite::Vec2 towardsFood(const ScreenView& view) const;

    Kind kind_;
    float circleAngle_ = 0.f;
    int boostCooldown_ = 0;
};
