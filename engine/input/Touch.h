#pragma once
#include "engine/base/Math.h"

namespace kite {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// One finger (or the mouse) in design points.
struct Touch {
    int id = 0;
    Vec2 location;       // now
    Vec2 previous;       // at the last event
    Vec2 start;          // where it went down
    Vec2 getLocation() const { return location; }
    Vec2 getPreviousLocation() const { return previous; }
    Vec2 getStartLocation() const { return start; }
    Vec2 getDelta() const { return location - previous; }
};

enum class KeyCode { Unknown, Back, Enter, Space, F11, Other };

} // namespace kite
