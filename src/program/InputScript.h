#pragma once
// A timed input script for scripted runs: one event per line, "FRAME VERB ARGS", in design
// points. Verbs: down X Y [ID], move X Y [ID], up X Y [ID], key back, host pause, host resume,
// answer exit yes|no, window focus-lost|focus-gained|minimise|restore; the keyboard, mouse and
// pad ones: key down|up NAME, pointer X Y, wheel DX DY, pad axis X Y, pad down|up BUTTON,
// pad plug|unplug. "#" starts a comment; blank lines are skipped.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>
#include "engine/app/Application.h"
#include "engine/base/Math.h"
#include "engine/input/Touch.h"

struct InputEvent {
    enum class Kind {
        Down, Move, Up, KeyBack, HostPause, HostResume, AnswerExit, Window,
        Key, Pointer, Wheel, PadAxis, PadButton, PadPlug,
    };
    uint64_t frame = 0;
    Kind kind = Kind::Down;
    kite::Vec2 point;
    int touchId = 0;
    // AnswerExit: true for "yes" (quit).
    bool yes = false;
    // Window: what the window system says.
    kite::WindowEvent window = kite::WindowEvent::FocusLost;
    // Key and PadButton: which, and pressed (true) or released; PadPlug: plugged in (true).
    kite::KeyCode key = kite::KeyCode::Unknown;
    kite::PadButton padButton = kite::PadButton::A;
    bool pressed = false;
    // Line of the script it came from (messages).
    int line = 0;
};

class InputScript {
public:
    // Highest frame number a script may name (well past any run; keeps the number sane).
    static constexpr uint64_t kMaxFrame = 1000000000ULL;
    static constexpr int kMaxTouchId = 1000;
    // Far beyond any hand-written or recorded script; a bound so a device cannot fill memory.
    static constexpr size_t kMaxBytes = 16u << 20;

    // Parses the whole text; on the first bad line returns false with "name:line: message".
    static bool parse(const std::string& text, const std::string& sourceName, InputScript& out, std::string& error);
    // Reads and parses a file; only a regular file of at most kMaxBytes is read.
    static bool load(const std::string& path, InputScript& out, std::string& error);

    // Events ordered by frame; events of one frame keep their order in the file.
    const std::vector<InputEvent>& events() const { return events_; }

private:
    std::vector<InputEvent> events_;
};
