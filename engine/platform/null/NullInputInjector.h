#pragma once
// Scripted input on the null backend: counted, taken, and delivered nowhere (touches go to the
// EventDispatcher without a backend anyway).
#include "engine/input/InputInjector.h"
#include "engine/platform/null/NullCounts.h"

namespace kite {

class NullInputInjector final : public InputInjector {
public:
    explicit NullInputInjector(NullCounts& counts) : counts_(counts) {}

    bool key(KeyCode, bool) override { return take(); }
    bool pointer(Vec2) override { return take(); }
    bool wheel(Vec2) override { return take(); }
    bool padStick(Vec2) override { return take(); }
    bool padButton(PadButton, bool) override { return take(); }
    bool plugPad() override {
        plugged_ = true;
        return take();
    }
    bool unplugPad() override {
        plugged_ = false;
        return take();
    }
    bool isPadPlugged() const override { return plugged_; }

private:
    bool take() {
        ++counts_.inputs;
        return true;
    }
    NullCounts& counts_;
    bool plugged_ = false;
};

} // namespace kite
