/*
 * Plays a script's input and takes screenshots in step with the frame counter. Two cursors,
 * nextEvent and nextShot, walk their lists and only move forward, so frames must arrive in rising
 * order. A photograph takes two steps: onFrame notes the file and requests a draw, then the next
 * onFrame, or finish, saves the picture. Failures gather in ok, which finish returns, so finish
 * belongs after the last frame.
 */
#include "program/ScriptRunner.h"
#include <algorithm>
#include "program/StateDump.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/media/Renderer.h"
#include "engine/scene/Scene.h"
#include "host/DesktopHost.h"
#include "host/HostEvents.h"

namespace {
constexpr const char* kLogTag = "main";
}

ScriptRunner::ScriptRunner(const ProgramOptions& options, InputScript script)
    : events(script.events()), shots(options.screenshotsAt), lastShot(options.screenshot), stateOut(options.stateOut) {
    // onFrame and finish read the shots with one forward cursor, so they must be in frame order.
    // The stable sort also keeps shots of the same frame in the order given, which decides whose
    // file name becomes pendingShot.
    std::stable_sort(shots.begin(), shots.end(),
                     [](const ProgramOptions::Shot& a, const ProgramOptions::Shot& b) { return a.frame < b.frame; });
}

void ScriptRunner::onFrame(uint64_t frame) {
    kite::Director* director = kite::Director::getInstance();
    // The frame photographed last time has been drawn by now.
    savePendingShot();
    // Skips shots whose frame has already passed. With shots at 3 and 7 and a hook call for frame
    // 5, shot 3 is logged and spoils ok, while 7 stays next.
    while (nextShot < shots.size() && shots[nextShot].frame < frame) {
        kite::logWarning(kLogTag, "screenshot of frame %llu missed", static_cast<unsigned long long>(shots[nextShot].frame));
        ok = false;
        ++nextShot;
    }
    if (nextShot < shots.size() && shots[nextShot].frame == frame) {
        pendingShot = shots[nextShot].file;
        // Several files for one frame: save the first, copy the rest when it is drawn.
        while (++nextShot < shots.size() && shots[nextShot].frame == frame) {
            kite::logWarning(kLogTag, "frame %llu photographed twice; only %s is written",
                       static_cast<unsigned long long>(frame), pendingShot.c_str());
        }
        kite::Renderer* renderer = director->getRenderer();
        // saveShot compares this count with a later one to learn whether the loop drew the frame.
        // Without a renderer the 0 is never compared, because saveShot fails first.
        drawnBeforeRequest = renderer ? renderer->framesDrawn() : 0;
        director->requestDraw();
    }
    while (nextEvent < events.size() && events[nextEvent].frame == frame) inject(events[nextEvent++]);
    // Events of frames before the first hook call (none in practice) are dropped in order.
    while (nextEvent < events.size() && events[nextEvent].frame < frame) ++nextEvent;
}

void ScriptRunner::inject(const InputEvent& event) {
    kite::EventDispatcher& input = kite::Director::getInstance()->getEventDispatcher();
    switch (event.kind) {
    case InputEvent::Kind::Down: input.touchBegan(event.touchId, event.point); break;
    case InputEvent::Kind::Move: input.touchMoved(event.touchId, event.point); break;
    case InputEvent::Kind::Up: input.touchEnded(event.touchId, event.point); break;
    case InputEvent::Kind::KeyBack: input.keyReleased(kite::KeyCode::Back); break;
    case InputEvent::Kind::HostPause: hostPause(); break;
    case InputEvent::Kind::HostResume: hostResume(); break;
    case InputEvent::Kind::AnswerExit: DesktopHost::instance().queueExitAnswer(event.yes); break;
    case InputEvent::Kind::Window:
        // Through SDL's queue, read right after this hook: the path a real window's events take.
        if (!kite::Application::postWindowEvent(event.window))
            kite::logWarning(kLogTag, "script line %d: no event queue for a window event", event.line);
        break;
    case InputEvent::Kind::Key:
    case InputEvent::Kind::Pointer:
    case InputEvent::Kind::Wheel:
    case InputEvent::Kind::PadAxis:
    case InputEvent::Kind::PadButton:
    // injectDevice stands left of && so that it runs even when ok is already false. The other way
    // round, one failure would silence every later device event.
    case InputEvent::Kind::PadPlug: ok = injectDevice(event) && ok; break;
    }
}

// Keyboard, mouse and pad events take SDL's queue, as the hardware's do.
bool ScriptRunner::injectDevice(const InputEvent& event) {
    switch (event.kind) {
    case InputEvent::Kind::Key: return devices->key(event.key, event.pressed);
    case InputEvent::Kind::Pointer: return devices->pointer(event.point);
    case InputEvent::Kind::Wheel: return devices->wheel(event.point);
    case InputEvent::Kind::PadAxis: return devices->padStick(event.point);
    case InputEvent::Kind::PadButton: return devices->padButton(event.padButton, event.pressed);
    case InputEvent::Kind::PadPlug: return event.pressed ? devices->plugPad() : devices->unplugPad();
    default: return true;
    }
}

void ScriptRunner::savePendingShot() {
    // An empty name means no shot is waiting. Clearing it after the save, successful or not, keeps
    // the next frame from saving again, and lets hasWorkAhead turn false.
    if (pendingShot.empty()) return;
    ok = saveShot(pendingShot) && ok;
    pendingShot.clear();
}

// Relies on drawnBeforeRequest being set before the draw was asked for. If it was 41 and the
// renderer still says 41, nothing was drawn since, so the frame is drawn here; at 42 the loop's
// own picture is saved.
bool ScriptRunner::saveShot(const std::string& file) {
    kite::Director* director = kite::Director::getInstance();
    kite::Renderer* renderer = director->getRenderer();
    if (!renderer) {
        kite::logError(kLogTag, "screenshot %s: nothing draws in this run", file.c_str());
        return false;
    }
    // A frame in the background is not drawn by the loop: draw what it shows now.
    if (renderer->framesDrawn() == drawnBeforeRequest) renderer->renderFrame(director->getRunningScene());
    if (!renderer->saveScreenshot(file)) return false;
    kite::logf(kLogTag, "screenshot %s", file.c_str());
    return true;
}

bool ScriptRunner::finish() {
    kite::Director* director = kite::Director::getInstance();
    // A shot requested in the last frame has no later onFrame to save it, so it is saved here,
    // before lastShot overwrites drawnBeforeRequest and draws anew.
    savePendingShot();
    for (; nextShot < shots.size(); ++nextShot) {
        kite::logWarning(kLogTag, "screenshot of frame %llu not taken: the run ended at frame %llu",
                   static_cast<unsigned long long>(shots[nextShot].frame),
                   static_cast<unsigned long long>(director->getTotalFrames()));
        ok = false;
    }
    if (!lastShot.empty()) {
        // The state after the last frame, which is what that frame drew (or would have).
        kite::Renderer* renderer = director->getRenderer();
        if (renderer) {
            // Noted before drawing, so that saveShot sees the count move and does not draw the
            // same state twice.
            drawnBeforeRequest = renderer->framesDrawn();
            renderer->renderFrame(director->getRunningScene());
        }
        ok = saveShot(lastShot) && ok;
    }
    // Comes after the screenshots so that their log messages can appear in the dump's log section.
    // It is attempted even when an earlier output failed.
    if (!stateOut.empty()) ok = StateDump::write(stateOut) && ok;
    return ok;
}
