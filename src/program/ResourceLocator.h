#pragma once
// Where the program's resources are. Never the working folder: an installed game started from a
// menu or a terminal must find the same files.
#include <filesystem>
#include <string>
#include <vector>

class ResourceLocator {
public:
    // The folder the program runs from (through /proc/self/exe, else argv[0]).
    static std::filesystem::path programDir(const char* argv0);
    // The places looked at without --resources, in order: "res" beside the program (a build
    // tree), then the installed data folder relative to the program (bin/../share/brevon).
    static std::vector<std::filesystem::path> candidates(const std::filesystem::path& programDir);
    // `given` (--resources) when set, else the first candidate that holds resources; empty when
    // none does.
    static std::string find(const std::string& given, const std::filesystem::path& programDir);
    // A resource folder has at least ui/ and image/.
    static bool isResourceDir(const std::filesystem::path& dir);
    // The installed data folder as seen from the program's folder, e.g. "../share/brevon".
    static const char* installedRelative();
};
