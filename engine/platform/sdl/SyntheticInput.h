#pragma once
// Input made up for scripted runs and tests, put on SDL's event queue as a real keyboard, mouse
// and game controller would, so that it takes the same way through the loop (SdlInput) as the
// hardware's. The pad is an SDL virtual game controller, plugged in on first use. Every call is
// for the running application's main thread; false (and a log line) when SDL refuses.
#include "engine/input/InputInjector.h"

struct _SDL_Joystick;

namespace kite {

class View;

class SyntheticInput : public InputInjector {
public:
    SyntheticInput() = default;
    ~SyntheticInput() override;
    SyntheticInput(const SyntheticInput&) = delete;
    SyntheticInput& operator=(const SyntheticInput&) = delete;

    bool key(KeyCode key, bool down) override;
    // The place is mapped to window pixels by the Director's view.
    bool pointer(Vec2 design) override { return pointerIn(design, nullptr); }
    // The same, mapped by `view` (the Director's when null).
    bool pointerIn(Vec2 design, const View* view);
    bool wheel(Vec2 notches) override;
    bool padStick(Vec2 stick) override;
    bool padButton(PadButton button, bool down) override;
    bool plugPad() override;
    bool unplugPad() override;
    bool isPadPlugged() const override { return pad_ != nullptr; }

private:
    _SDL_Joystick* pad_ = nullptr;
    Vec2 pointerAt_;   // window pixels
};

} // namespace kite
