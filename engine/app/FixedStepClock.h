#pragma once
// Turns the real time between drawn frames into whole fixed steps of the game, so that a second
// of play is a second of play at any display rate: time left over is owed to the next frame.
namespace kite {

class FixedStepClock {
public:
    // At most maxSteps a frame: a stall (a slow frame, a debugger) costs play time instead of a
    // burst of steps that makes the next frame slow too.
    FixedStepClock(double step, int maxSteps);

    // Adds the real seconds since the last frame; returns the steps owed now.
    int advance(double seconds);
    // Forgets what is owed (the loop starts again after a pause).
    void reset() { owed_ = 0.0; }
    void setStep(double step);
    double step() const { return step_; }
    int maxSteps() const { return maxSteps_; }

private:
    double step_;
    int maxSteps_;
    double owed_ = 0.0;
};

} // namespace kite
