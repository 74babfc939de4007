#pragma once
// Turns SDL input events of a window into the engine's touches and keys: the mouse is the single
// touch 0 (down, drag, up), each finger of a touch screen a touch of its own id (1, 2, ...);
// the mouse events SDL makes up from fingers are ignored. Positions map through the view's
// letterbox; a press on a bar is ignored, a held touch dragged onto a bar keeps going. Escape and the Android back key are
// KeyCode::Back.
#include <cstdint>
#include <map>
#include "engine/input/Touch.h"

union SDL_Event;

namespace kite {

class EventDispatcher;
class View;

class SdlInput {
public:
    // True when the event was input (handled here).
    bool handle(const SDL_Event& event, const View& view, EventDispatcher& events);
    // Ends every touch still held (the window lost focus or went to the background).
    void cancelAll(EventDispatcher& events);

private:
    int idForFinger(int64_t finger);
    bool mouseDown_ = false;
    Vec2 mouseAt_;
    std::map<int64_t, int> fingers_;
    std::map<int, Vec2> fingerAt_;
};

// The engine key for an SDL key code.
KeyCode keyCodeFor(int sdlKey);

} // namespace kite
