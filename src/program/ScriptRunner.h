#pragma once
// Drives a scripted run from the frame hook: injects the input script's events at the start of
// their frame, photographs the requested frames, and writes the last screenshot and the state
// dump when the run ends.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "engine/input/InputInjector.h"
#include "program/InputScript.h"
#include "program/ProgramOptions.h"

class ScriptRunner {
public:
    ScriptRunner(const ProgramOptions& options, InputScript script);

    // The Director's frame hook.
    void onFrame(uint64_t frame);
    // Whether events or photographs are still to come (their frames must keep time).
    bool hasWorkAhead() const { return nextEvent < events.size() || nextShot < shots.size() || !pendingShot.empty(); }
    // After the last frame; false when an output could not be written.
    bool finish();

private:
    void inject(const InputEvent& event);
    bool injectDevice(const InputEvent& event);
    // Saves a frame drawn for a photograph (drawing it now if the loop did not).
    bool saveShot(const std::string& file);
    // Saves the frame photographed last (if any); a failure spoils `ok`.
    void savePendingShot();

    std::vector<InputEvent> events;
    // The backend's own: what it injects takes the way the hardware's takes.
    std::unique_ptr<kite::InputInjector> devices = kite::InputInjector::make();
    size_t nextEvent = 0;
    std::vector<ProgramOptions::Shot> shots;   // by frame
    size_t nextShot = 0;
    std::string pendingShot;
    uint64_t drawnBeforeRequest = 0;
    std::string lastShot;
    std::string stateOut;
    bool ok = true;
};
