#pragma once
// Keyboard, mouse and a virtual game controller for tests, through SDL's real event queue: what
// SyntheticInput queues, pump() takes off the queue and hands to SdlInput, as the program's loop
// does, into the Director's dispatcher.
#include <SDL.h>
#include <gtest/gtest.h>
#include <memory>
#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/platform/sdl/SdlInput.h"
#include "engine/platform/sdl/SyntheticInput.h"

namespace kitetest {

class SdlDevices {
public:
    SdlDevices() {
        ready_ = SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) == 0;
        EXPECT_TRUE(ready_) << SDL_GetError();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        input_ = std::make_unique<kite::SdlInput>(true);
        devices_ = std::make_unique<kite::SyntheticInput>();
    }
    ~SdlDevices() {
        devices_.reset();
        pump();
        input_.reset();
        if (ready_) SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
    }
    SdlDevices(const SdlDevices&) = delete;
    SdlDevices& operator=(const SdlDevices&) = delete;

    kite::SyntheticInput& devices() { return *devices_; }
    kite::SdlInput& input() { return *input_; }

    // Hands every queued SDL event to SdlInput.
    void pump() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (input_) input_->handle(e, view_, kite::Director::getInstance()->getEventDispatcher());
        }
    }

    void key(kite::KeyCode key, bool down) {
        ASSERT_TRUE(devices_->key(key, down));
        pump();
    }
    void tapKey(kite::KeyCode k) {
        key(k, true);
        key(k, false);
    }
    void stick(kite::Vec2 s) {
        ASSERT_TRUE(devices_->padStick(s));
        pump();
    }
    void pointer(kite::Vec2 at) {
        ASSERT_TRUE(devices_->pointerIn(at, &view_));
        pump();
    }
    void wheel(kite::Vec2 notches) {
        ASSERT_TRUE(devices_->wheel(notches));
        pump();
    }
    void padButton(kite::PadButton b, bool down) {
        ASSERT_TRUE(devices_->padButton(b, down));
        pump();
    }
    void tapPad(kite::PadButton b) {
        padButton(b, true);
        padButton(b, false);
    }

private:
    bool ready_ = false;
    kite::View view_{"test", kite::Size(1024.f, 576.f)};
    std::unique_ptr<kite::SdlInput> input_;
    std::unique_ptr<kite::SyntheticInput> devices_;
};

} // namespace kitetest
