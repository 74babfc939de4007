#pragma once
// Tagged log. Every line is kept for state dumps; the terminal (stderr) shows the lines at or
// above its level (warnings and errors unless set lower). Tests install a sink to capture the
// lines; a sink receives every line, whatever the terminal level.
#include <functional>
#include <string>
#include <vector>

namespace kite {

enum class LogLevel { Debug, Warning, Error };

// printf-style: logf("main", "loaded %s", name). Debug lines.
void logf(const char* tag, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// Something the player may notice (a missing picture, no sound device), the game goes on.
void logWarning(const char* tag, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// Something that stops a feature or the program (no window, no renderer).
void logError(const char* tag, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void logLine(const std::string& tag, const std::string& message, LogLevel level = LogLevel::Debug);

// Lines below this level do not reach the terminal (default: Warning).
void setTerminalLogLevel(LogLevel level);
LogLevel terminalLogLevel();

using LogSink = std::function<void(const std::string& tag, const std::string& message)>;
// Replaces the sink (empty function: back to stderr). Returns the previous one.
LogSink setLogSink(LogSink sink);
// The last lines written ("[tag] message"), oldest first (kept for state dumps), at most `max`.
std::vector<std::string> recentLogLines(size_t max);

} // namespace kite
