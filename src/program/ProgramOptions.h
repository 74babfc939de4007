#pragma once
// The command line of the brevon program.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ProgramOptions {
    struct Shot {
        uint64_t frame = 0;
        std::string file;
    };

    bool help = false;
    bool headless = false;
    bool drawAll = false;
    // Frames to run (negative: until the game ends).
    int64_t frames = -1;
    std::optional<long> seed;
    std::string profileDir;
    std::string resources;
    std::string screen = "MainLayer";
    std::string inputFile;
    std::string screenshot;
    std::vector<Shot> screenshotsAt;
    std::string stateOut;
    // The ball heads for the mouse pointer, clicks work the buttons.
    bool followPointer = false;
    // Window drawing: "auto" (software where OpenGL itself is only a software rasteriser),
    // "software" or "gpu".
    std::string renderer = "auto";

    // False with a message naming the bad option or value.
    static bool parse(int argc, const char* const* argv, ProgramOptions& out, std::string& error);
    static std::string usage(const std::string& program);
};
