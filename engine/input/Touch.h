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
    Vec2 getPreviousLocation() const { return previous; }
    Vec2 getStartLocation() const { return start; }
    Vec2 getDelta() const { return location - previous; }
};

// Keys the engine tells apart. Back is the Android back key; Escape the keyboard's, which the
// screens take as the back key too (isBackKey), apart from where they give it a meaning of its own.
// BackTab is Tab with Shift held.
enum class KeyCode {
    Unknown, Back, Enter, Space, F11, Other,
    Escape, Tab, BackTab, Left, Right, Up, Down,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    // The digit keys of the main row (a room's code holds digits), and the one that takes a
    // typed character back.
    Num0, Num1, Num2, Num3, Num4, Num5, Num6, Num7, Num8, Num9, Backspace,
};

inline bool isBackKey(KeyCode key) { return key == KeyCode::Back || key == KeyCode::Escape; }

// The buttons of a game controller, by their place on a common pad (A at the bottom of the four).
enum class PadButton {
    A, B, X, Y, Back, Start, Guide, LeftStick, RightStick, LeftShoulder, RightShoulder,
    DPadUp, DPadDown, DPadLeft, DPadRight,
};

} // namespace kite
