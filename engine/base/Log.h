#pragma once
// Tagged debug log to stderr. Tests install a sink to capture the lines.
#include <functional>
#include <string>
#include <vector>

namespace kite {

// printf-style: logf("main", "loaded %s", name)
void logf(const char* tag, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
void logLine(const std::string& tag, const std::string& message);

using LogSink = std::function<void(const std::string& tag, const std::string& message)>;
// Replaces the sink (empty function: back to stderr). Returns the previous one.
LogSink setLogSink(LogSink sink);
// The last lines written ("[tag] message"), oldest first (kept for state dumps), at most `max`.
std::vector<std::string> recentLogLines(size_t max);

} // namespace kite
