#pragma once
// What the desktop program remembers between runs, apart from the profile: full screen, the
// window's size and "follow the pointer". A small JSON file ("desktop.json") beside the profile;
// a missing file gives the defaults, a damaged one the defaults and one log line.
#include <string>

struct DesktopSettings {
    static constexpr const char* kFileName = "desktop.json";

    bool fullscreen = false;
    int windowWidth = 1024, windowHeight = 576;
    // Steer toward the mouse pointer with no button held.
    bool followPointer = false;

    bool operator==(const DesktopSettings&) const = default;

    // desktop.json in the profile's folder.
    static std::string defaultPath();
    static DesktopSettings load(const std::string& path);
    // Written whole through a temporary file; false (and a log line) when it cannot be.
    bool save(const std::string& path) const;
};
