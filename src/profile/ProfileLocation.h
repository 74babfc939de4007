#pragma once
// Where the player's profile lives: "profile.json" in the game's data folder (or in a folder
// named on the command line), and the one-time move from the folder older versions used.
#include <string>

class ProfileLocation {
public:
    static constexpr const char* kFileName = "profile.json";

    // The profile in the user's data folder for the game (appName under the XDG data home).
    static void useDataFolder(const std::string& appName);
    // The profile in dir; empty: back to the data folder.
    static void useFolder(const std::string& dir);

    // Older versions kept the profile one folder deeper, under the game's name again: moved to
    // file once, if file does not exist yet. Across file systems it is copied, then removed.
    static void moveFromFormerFolder(const std::string& file, const std::string& appName);
};
