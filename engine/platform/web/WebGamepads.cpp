/*
 * Turns the state of the browser's gamepads into button and stick events by comparing each poll
 * with the one before. poll() samples the pads, reports what changed on each, then lets go of
 * those that are gone through release(). What each pad holds is kept in pads_ under the browser's
 * index, while stick_ is shared and carries the stick position last reported by any of them.
 */
#include "engine/platform/web/WebGamepads.h"
#include <emscripten/html5.h>
#include <algorithm>
#include <cstring>
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"

namespace kite {
namespace {

// The standard mapping's button order (w3c Gamepad API); triggers (6, 7) have no pad button.
struct ButtonIndex {
    int index;
    PadButton button;
};

constexpr ButtonIndex kButtons[] = {
    {0, PadButton::A},           {1, PadButton::B},            {2, PadButton::X},
    {3, PadButton::Y},           {4, PadButton::LeftShoulder}, {5, PadButton::RightShoulder},
    {8, PadButton::Back},        {9, PadButton::Start},        {10, PadButton::LeftStick},
    {11, PadButton::RightStick}, {12, PadButton::DPadUp},      {13, PadButton::DPadDown},
    {14, PadButton::DPadLeft},   {15, PadButton::DPadRight},   {16, PadButton::Guide},
};

} // namespace

void WebGamepads::release(Pad& pad, EventDispatcher& events) {
    for (PadButton b : pad.held) events.padButtonReleased(b);
    pad.held.clear();
    // The stick is centred only if the last reported position is this pad's. If another pad has
    // since moved it from (1, 0) to (0, 1), removing the first one leaves it alone.
    if (pad.stick != Vec2() && stick_ == pad.stick) {
        stick_ = Vec2();
        events.padStickMoved(stick_);
    }
    pad.stick = Vec2();
}

void WebGamepads::poll(EventDispatcher& events) {
    // The count and the status below read this sample, so it comes first. A failed sample leaves
    // the pads as they were instead of counting them as unplugged.
    if (emscripten_sample_gamepad_data() != EMSCRIPTEN_RESULT_SUCCESS) return;
    const int count = emscripten_get_num_gamepads();
    std::set<long> seen;
    for (int i = 0; i < count; ++i) {
        EmscriptenGamepadEvent st;
        if (emscripten_get_gamepad_status(i, &st) != EMSCRIPTEN_RESULT_SUCCESS || !st.connected) continue;
        // Only the standard mapping says which button is which.
        if (std::strcmp(st.mapping, "standard") != 0) continue;
        seen.insert(st.index);
        auto [it, added] = pads_.try_emplace(st.index);
        if (added) logf("platform", "game controller plugged in: %s", st.id);
        Pad& pad = it->second;
        for (const ButtonIndex& b : kButtons) {
            if (b.index >= st.numButtons) continue;
            const bool down = st.digitalButton[b.index] != 0;
            // insert and erase tell whether the set changed, so a button held over many polls
            // sends one press and one release.
            if (down && pad.held.insert(b.button).second) events.padButtonPressed(b.button);
            else if (!down && pad.held.erase(b.button)) events.padButtonReleased(b.button);
        }
        if (st.numAxes >= 2) {
            // Pad y grows downwards, the design's upwards.
            const Vec2 stick(static_cast<float>(std::clamp(st.axis[0], -1.0, 1.0)),
                             static_cast<float>(-std::clamp(st.axis[1], -1.0, 1.0)));
            // Only a change is sent, so a pad lying still does not override the one being steered
            // with.
            if (stick != pad.stick) {
                pad.stick = stick;
                stick_ = stick;
                events.padStickMoved(stick_);
            }
        }
    }
    for (auto it = pads_.begin(); it != pads_.end();) {
        if (seen.count(it->first)) {
            ++it;
            continue;
        }
        logf("platform", "game controller unplugged");
        // Releases come before the entry is erased, since they read it, and before padRemoved(),
        // so no button stays held.
        release(it->second, events);
        it = pads_.erase(it);
        events.padRemoved();
    }
}

} // namespace kite
