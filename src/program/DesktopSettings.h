#pragma once
// What the desktop program remembers between runs, apart from the profile: full screen, the
// window's size and "follow the pointer". A small JSON file ("desktop.json") beside the profile;
// a missing file gives the defaults, a damaged one the defaults and one log line, and a window
// size out of range the nearest valid one (the other settings kept).
#include <string>
#include "engine/app/Application.h"

struct ProgramOptions;
namespace kite {
class KeyValueStore;
}

struct DesktopSettings {
    static constexpr const char* kFileName = "desktop.json";

    bool fullscreen = false;
    int windowWidth = 1024, windowHeight = 576;
    // Steer toward the mouse pointer with no button held.
    bool followPointer = false;

    bool operator==(const DesktopSettings&) const = default;

    // desktop.json beside the profile's file; empty when the profile is kept in memory only.
    static std::string pathBeside(const kite::KeyValueStore& profile);
    // Whether this run may write it: not without a folder, nor while another running instance
    // owns the profile's folder (it is the one that writes there) or it cannot be locked.
    static bool mayWriteBeside(const kite::KeyValueStore& profile);
    // Defaults for an empty path.
    static DesktopSettings load(const std::string& path);
    // Written whole through a temporary file; false (and a log line) when it cannot be.
    bool save(const std::string& path) const;

    // Pointer steering at the start of a run: the command line's choice, else the remembered one
    // (a headless run remembers nothing, so that a script repeats on any machine).
    bool followPointerFor(const ProgramOptions& options) const;
    // What to remember after a window run: how the window was left (its size out of full screen,
    // unless it had none) and whether the pointer steered at the end.
    DesktopSettings afterRun(const kite::WindowState& window, bool followPointerAtEnd) const;
};
