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
    // A replay file to watch (headless: played to its end, then the run stops).
    std::string replayFile;
    // The ball heads for the mouse pointer, clicks work the buttons (--follow-pointer), or the
    // mouse works the on-screen stick again (--no-follow-pointer); unset: as remembered.
    std::optional<bool> followPointer;
    // Window drawing: "auto" (software where OpenGL itself is only a software rasteriser),
    // "software" or "gpu".
    std::string renderer = "auto";
    // Online: the server (ws://host:port/play), the browser build's page named in friends'
    // links, the folder of the browser build a hosting game serves, and what to open at once.
    std::string server;
    // wss: a PEM file of a certificate authority to trust beside the system's.
    std::string serverAuthority;
    std::string webPage;
    std::string webFolder;
    std::string online;

    // The window and the terminal (desktop runs).
    bool version = false;
    bool verbose = false;
    // Stretch the picture over the whole window instead of keeping 16:9 with bars.
    bool stretch = false;
    // Given on the command line: these win over the remembered desktop settings for this run.
    std::optional<bool> fullscreen;
    std::optional<int> windowWidth, windowHeight;
    static constexpr int kMinWindowWidth = 512, kMinWindowHeight = 288;
    static constexpr int kMaxWindowSide = 16384;

    // False with a message naming the bad option or value.
    static bool parse(int argc, const char* const* argv, ProgramOptions& out, std::string& error);
    static std::string usage(const std::string& program);
    // "brevon 0.1"
    static std::string versionText();
};
