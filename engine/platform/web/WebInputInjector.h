#pragma once
// Scripted input in the browser: refused, call by call. The page's own input is the only input
// (a browser test drives the page itself).
#include "engine/input/InputInjector.h"

namespace kite {

class WebInputInjector final : public InputInjector {
public:
    bool key(KeyCode, bool) override { return refuse(); }
    bool pointer(Vec2) override { return refuse(); }
    bool wheel(Vec2) override { return refuse(); }
    bool padStick(Vec2) override { return refuse(); }
    bool padButton(PadButton, bool) override { return refuse(); }
    bool plugPad() override { return refuse(); }
    bool unplugPad() override { return refuse(); }
    bool isPadPlugged() const override { return false; }

private:
    static bool refuse();
};

} // namespace kite
