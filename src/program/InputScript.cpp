/*
 * Turns script text into a checked list of InputEvents ordered by frame. load() reads the file and
 * hands its text to parse(), which cuts each line into words and gives them to parseLine(); that
 * reads the frame number and leaves most verbs to a parser of their own. The line parsers describe
 * a problem without its place, and parse() puts the source name and line number in front. The
 * pad's plugging is checked after sorting, because it depends on order in time. The first error
 * ends the work and leaves the caller's script as it was.
 */
#include "program/InputScript.h"
#include "util/WholeNumber.h"
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include "engine/io/RegularFile.h"
#include "engine/input/InputNames.h"

namespace {

std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    // Extraction skips any run of whitespace, so tabs, repeated spaces and the "\r" of a Windows
    // line ending never become part of a word.
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// Whole numbers as the command line reads them, from 0 to `max`.
template <class T>
bool parseCount(const std::string& word, T max, T& out) {
    // Parsed in 64 bits and narrowed only after the range check, so the cast to T cannot lose
    // anything; `max` itself must fit an int64_t.
    int64_t value = 0;
    if (!parseWholeNumber(word, 0, static_cast<int64_t>(max), value)) return false;
    out = static_cast<T>(value);
    return true;
}

bool parseFrame(const std::string& word, uint64_t& frame) { return parseCount(word, InputScript::kMaxFrame, frame); }

bool parseCoordinate(const std::string& word, float& value) {
    const char* begin = word.c_str();
    char* end = nullptr;
    // strtof sets errno on a range error but does not clear it on success, so an old ERANGE would
    // otherwise spoil a good number.
    errno = 0;
    const float v = std::strtof(begin, &end);
    // Refuses, in turn, a word with no number at its start, one with something after it ("12px"),
    // one beyond a float ("1e50"), and "inf" or "nan", which strtof accepts.
    if (end == begin || *end != '\0' || errno == ERANGE || !std::isfinite(v)) return false;
    value = v;
    return true;
}

bool parseTouchId(const std::string& word, int& id) {
    return parseCount(word, InputScript::kMaxTouchId, id);
}

// "window focus-lost|focus-gained|minimise|restore".
bool parseWindowEvent(const std::vector<std::string>& w, InputEvent& event, std::string& message) {
    static const std::pair<const char*, kite::WindowEvent> kNames[] = {
        {"focus-lost", kite::WindowEvent::FocusLost},
        {"focus-gained", kite::WindowEvent::FocusGained},
        {"minimise", kite::WindowEvent::Minimised},
        {"restore", kite::WindowEvent::Restored},
    };
    for (const auto& [name, kind] : kNames) {
        // The word count is tested first, so w[2] is not read on a line that ends after "window".
        if (w.size() == 3 && w[2] == name) {
            event.kind = InputEvent::Kind::Window;
            event.window = kind;
            return true;
        }
    }
    message = "\"window\" takes \"focus-lost\", \"focus-gained\", \"minimise\" or \"restore\"";
    return false;
}

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

// Reads w[at] and w[at + 1] unchecked: the caller must have tested the word count. When only Y is
// bad, point.x has already been changed.
bool parsePoint(const std::vector<std::string>& w, size_t at, kite::Vec2& point) {
    return parseCoordinate(w[at], point.x) && parseCoordinate(w[at + 1], point.y);
}

// "key down|up NAME"; "key back" stays the back key's release as it always was.
bool parseKeyEvent(const std::vector<std::string>& w, InputEvent& event, std::string& message) {
    // Tested before the four-word form, which would refuse this three-word line.
    if (w.size() == 3 && w[2] == "back") {
        event.kind = InputEvent::Kind::KeyBack;
        return true;
    }
    if (w.size() != 4 || (w[2] != "down" && w[2] != "up")) {
        message = "\"key\" takes \"back\", or \"down NAME\" or \"up NAME\"";
        return false;
    }
    const std::optional<kite::KeyCode> key = kite::keyCodeFromName(w[3]);
    if (!key) {
        message = "\"key\": unknown key \"" + w[3] + "\" (" + joined(kite::keyNames()) + ")";
        return false;
    }
    event.kind = InputEvent::Kind::Key;
    event.key = *key;
    event.pressed = w[2] == "down";
    return true;
}

// "pointer X Y" (design points) and "wheel DX DY" (notches).
bool parseMouseEvent(const std::vector<std::string>& w, InputEvent& event, std::string& message) {
    const bool pointer = w[1] == "pointer";
    // The count comes first in the condition, so parsePoint() runs only when words 2 and 3 exist.
    if (w.size() != 4 || !parsePoint(w, 2, event.point)) {
        message = pointer ? "\"pointer\" takes X Y (finite numbers)" : "\"wheel\" takes DX DY (finite numbers)";
        return false;
    }
    // Only the wheel is bounded; a pointer may lie at any finite position, outside the picture
    // too.
    if (!pointer && (std::abs(event.point.x) > 100.f || std::abs(event.point.y) > 100.f)) {
        message = "\"wheel\": at most 100 notches each way";
        return false;
    }
    event.kind = pointer ? InputEvent::Kind::Pointer : InputEvent::Kind::Wheel;
    return true;
}

// "pad axis X Y" (the left stick, each -1..1, y up), "pad down|up BUTTON", "pad plug|unplug".
bool parsePadEvent(const std::vector<std::string>& w, InputEvent& event, std::string& message) {
    // A bare "pad" gives an empty word here, matches no branch and ends at the general message
    // below.
    const std::string what = w.size() > 2 ? w[2] : "";
    if (what == "axis") {
        if (w.size() != 5 || !parsePoint(w, 3, event.point) || std::abs(event.point.x) > 1.f ||
            std::abs(event.point.y) > 1.f) {
            message = "\"pad axis\" takes X Y, each from -1 to 1";
            return false;
        }
        event.kind = InputEvent::Kind::PadAxis;
        return true;
    }
    if (what == "down" || what == "up") {
        // A wrong word count and an unknown name both leave the button empty, so one message
        // listing the names serves for both.
        const std::optional<kite::PadButton> button = w.size() == 4 ? kite::padButtonFromName(w[3]) : std::nullopt;
        if (!button) {
            message = "\"pad " + what + "\" takes a button (" + joined(kite::padButtonNames()) + ")";
            return false;
        }
        event.kind = InputEvent::Kind::PadButton;
        event.padButton = *button;
        event.pressed = what == "down";
        return true;
    }
    if ((what == "plug" || what == "unplug") && w.size() == 3) {
        event.kind = InputEvent::Kind::PadPlug;
        event.pressed = what == "plug";
        return true;
    }
    message = "\"pad\" takes \"axis X Y\", \"down BUTTON\", \"up BUTTON\", \"plug\" or \"unplug\"";
    return false;
}

// One line's event; false with a message (without the location) when the line is bad.
bool parseLine(const std::vector<std::string>& w, InputEvent& event, std::string& message) {
    // w[0] needs at least one word, which parse() ensures by skipping lines that have none.
    if (!parseFrame(w[0], event.frame)) {
        message = "\"" + w[0] + "\" is not a frame number (0.." + std::to_string(InputScript::kMaxFrame) + ")";
        return false;
    }
    if (w.size() < 2) {
        message = "an event is missing after the frame number";
        return false;
    }
    const std::string& verb = w[1];
    if (verb == "down" || verb == "move" || verb == "up") {
        event.kind = verb == "down" ? InputEvent::Kind::Down : verb == "move" ? InputEvent::Kind::Move : InputEvent::Kind::Up;
        if (w.size() < 4 || w.size() > 5) {
            message = "\"" + verb + "\" takes X Y [ID]";
            return false;
        }
        if (!parseCoordinate(w[2], event.point.x) || !parseCoordinate(w[3], event.point.y)) {
            message = "\"" + verb + "\": X and Y must be finite numbers";
            return false;
        }
        // Without a fifth word the event keeps its default finger, 0.
        if (w.size() == 5 && !parseTouchId(w[4], event.touchId)) {
            message = "\"" + verb + "\": ID must be a whole number 0.." + std::to_string(InputScript::kMaxTouchId);
            return false;
        }
        return true;
    }
    if (verb == "key") return parseKeyEvent(w, event, message);
    if (verb == "pointer" || verb == "wheel") return parseMouseEvent(w, event, message);
    if (verb == "pad") return parsePadEvent(w, event, message);
    if (verb == "host") {
        if (w.size() != 3 || (w[2] != "pause" && w[2] != "resume")) {
            message = "\"host\" takes \"pause\" or \"resume\"";
            return false;
        }
        event.kind = w[2] == "pause" ? InputEvent::Kind::HostPause : InputEvent::Kind::HostResume;
        return true;
    }
    if (verb == "answer") {
        if (w.size() != 4 || w[2] != "exit" || (w[3] != "yes" && w[3] != "no")) {
            message = "\"answer\" takes \"exit yes\" or \"exit no\"";
            return false;
        }
        event.kind = InputEvent::Kind::AnswerExit;
        event.yes = w[3] == "yes";
        return true;
    }
    if (verb == "window") return parseWindowEvent(w, event, message);
    message = "unknown event \"" + verb + "\"";
    return false;
}

} // namespace

bool InputScript::parse(const std::string& text, const std::string& sourceName, InputScript& out, std::string& error) {
    std::vector<InputEvent> events;
    std::istringstream in(text);
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        // Checked before the comment is cut: a NUL is never text, not even in a comment.
        if (line.find('\0') != std::string::npos) {
            error = sourceName + ":" + std::to_string(lineNumber) + ": a NUL byte is not text";
            return false;
        }
        // Cuts at the first '#' wherever it stands, even inside a word: "10 down 5 6#x" is read as
        // "10 down 5 6".
        if (size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        const std::vector<std::string> words = splitWords(line);
        if (words.empty()) continue;
        InputEvent event;
        // Kept in the event because sorting loses the file's order, and the pad check below still
        // has to name the line.
        event.line = lineNumber;
        std::string message;
        if (!parseLine(words, event, message)) {
            error = sourceName + ":" + std::to_string(lineNumber) + ": " + message;
            return false;
        }
        events.push_back(event);
    }
    // The sort must be stable: a "down" and an "up" of the same frame have to stay in the order
    // written. Lines for frames 20, 10, 10 come out as the second, the third, then the first.
    std::stable_sort(events.begin(), events.end(),
                     [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
    // In the order they happen: a pad can only be unplugged while one is in (a stick or button
    // event plugs one in first).
    bool padIn = false;
    // Follows the sorted order, not the file's: "10 pad plug" followed by "5 pad unplug" is
    // refused, since the unplug happens first.
    for (const InputEvent& e : events) {
        const bool unplug = e.kind == InputEvent::Kind::PadPlug && !e.pressed;
        if (unplug && !padIn) {
            error = sourceName + ":" + std::to_string(e.line) + ": \"pad unplug\" with no pad plugged in";
            return false;
        }
        // Among the pad's events only an unplug takes it out; a plug, a stick or a button event
        // leaves it in, and other kinds do not change the state.
        if (e.kind == InputEvent::Kind::PadPlug || e.kind == InputEvent::Kind::PadAxis ||
            e.kind == InputEvent::Kind::PadButton)
            padIn = !unplug;
    }
    // The only write to `out`, reached when every line and the pad order have passed. A script
    // without events is valid and gives an empty list.
    out.events_ = std::move(events);
    return true;
}

bool InputScript::load(const std::string& path, InputScript& out, std::string& error) {
    const kite::RegularFileRead read = kite::readRegularFile(path, kMaxBytes);
    if (!read.ok()) {
        error = path + ": " + read.problem(kMaxBytes);
        return false;
    }
    // The path serves as the source name, so messages read "path:line: ...".
    return parse(read.text, path, out, error);
}
