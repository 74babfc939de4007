#pragma once
// The end-of-run dump of a scripted run, as JSON: the scene's layer names, every named visible
// node with its kind and its rectangle on screen (design points), the profile, the running
// match with its snakes, and the last log lines.
#include <string>

class StateDump {
public:
    static constexpr size_t kLogLines = 200;

    static std::string toJson();
    // False (and a log line) when the file cannot be written.
    static bool write(const std::string& path);
};
