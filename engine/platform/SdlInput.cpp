/*
 * Each SDL event is sorted by type and ends as a call on the EventDispatcher, its position first
 * turned into design points by the view. Held fingers live in two maps, fingers_ from SDL's finger
 * to the touch id and fingerAt_ from that id to its last position, which gain and lose entries
 * together. handle() also returns true for input it drops, so false means only that the event is
 * of another kind.
 */
#include "engine/platform/SdlInput.h"
#include <SDL.h>
#include "engine/app/View.h"
#include "engine/input/EventDispatcher.h"

namespace kite {

KeyCode keyCodeFor(int sdlKey) {
    switch (sdlKey) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        return KeyCode::Back;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return KeyCode::Enter;
    case SDLK_SPACE:
        return KeyCode::Space;
    case SDLK_F11:
        return KeyCode::F11;
    default:
        return KeyCode::Other;
    }
}

// With ids 1 and 2 held, lifting 1 gives the next finger 1 again, and the one after it 3. An id
// counts as taken once the caller writes fingerAt_, so that must happen before another finger
// asks.
int SdlInput::idForFinger(int64_t finger) {
    if (auto it = fingers_.find(finger); it != fingers_.end()) return it->second;
    // Smallest free id from 1: id 0 is the mouse.
    int id = 1;
    while (fingerAt_.count(id)) ++id;
    fingers_[finger] = id;
    return id;
}

bool SdlInput::handle(const SDL_Event& e, const View& view, EventDispatcher& events) {
    const Size frame = view.getFrameSize();
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
        if (mouseDown_) return true;
        // A press on a letterbox bar is not on the game.
        if (!view.isOnPicture(static_cast<float>(e.button.x), static_cast<float>(e.button.y))) return true;
        mouseDown_ = true;
        mouseAt_ = view.frameToDesign(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        events.touchBegan(0, mouseAt_);
        return true;
    case SDL_MOUSEMOTION:
        // Motion with no press held, or after a press that began on a bar, is dropped: a move
        // needs a touch that began.
        if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) return true;
        mouseAt_ = view.frameToDesign(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
        events.touchMoved(0, mouseAt_);
        return true;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) return true;
        mouseDown_ = false;
        mouseAt_ = view.frameToDesign(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        events.touchEnded(0, mouseAt_);
        return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Finger positions are 0..1 of the window.
        const float fx = e.tfinger.x * frame.width, fy = e.tfinger.y * frame.height;
        // In an 800 x 600 frame a finger at (0.5, 0.25) is at (400, 150) here.
        const Vec2 at = view.frameToDesign(fx, fy);
        const bool known = fingers_.count(e.tfinger.fingerId) != 0;
        if (e.type == SDL_FINGERDOWN) {
            if (known || !view.isOnPicture(fx, fy)) return true;
            const int id = idForFinger(e.tfinger.fingerId);
            fingerAt_[id] = at;
            events.touchBegan(id, at);
        } else if (known) {
            const int id = fingers_[e.tfinger.fingerId];
            fingerAt_[id] = at;
            if (e.type == SDL_FINGERMOTION) {
                events.touchMoved(id, at);
            } else {
                fingers_.erase(e.tfinger.fingerId);
                fingerAt_.erase(id);
                events.touchEnded(id, at);
            }
        }
        return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // A held key is reported once, not at each system repeat.
        if (e.key.repeat) return true;
        const KeyCode key = keyCodeFor(e.key.keysym.sym);
        if (e.type == SDL_KEYDOWN)
            events.keyPressed(key);
        else
            events.keyReleased(key);
        return true;
    }
    default:
        return false;
    }
}

void SdlInput::cancelAll(EventDispatcher& events) {
    if (mouseDown_) {
        mouseDown_ = false;
        events.touchCancelled(0, mouseAt_);
    }
    // Copied and emptied before the calls, so a handler that comes back here finds no touch held
    // and cannot change the map being walked.
    const std::map<int, Vec2> held = fingerAt_;
    fingers_.clear();
    fingerAt_.clear();
    for (const auto& [id, at] : held) events.touchCancelled(id, at);
}

} // namespace kite
