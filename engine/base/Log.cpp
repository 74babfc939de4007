/*
 * Formats log messages, keeps the latest in a bounded ring and passes them on to a sink or the
 * terminal. The printf-style functions build their text with format() and meet in logLine(), which
 * does the storing and routing. One LogState, made on first use, holds the ring, the sink and the
 * terminal level; its mutex guards them, so threads may log at the same time.
 */
#include "engine/base/Log.h"
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <deque>
#include <mutex>

namespace kite {
namespace {

// Enough history for a state dump without growing without bound.
constexpr size_t kRingSize = 200;

struct LogState {
    std::mutex mutex;
    LogSink sink;
    std::deque<std::string> ring;
    LogLevel terminal = LogLevel::Warning;
};

const char* levelPrefix(LogLevel level) {
    switch (level) {
    case LogLevel::Warning: return "warning: ";
    case LogLevel::Error: return "error: ";
    default: return "";
    }
}

std::string format(const char* fmt, va_list args) {
    char small[512];
    va_list copy;
    // The first vsnprintf uses up args, so the second pass for long messages needs its own copy.
    va_copy(copy, args);
    const int n = std::vsnprintf(small, sizeof small, fmt, args);
    std::string message;
    // A formatting error still logs something: the raw format string.
    if (n < 0) {
        message = fmt;
    } else if (static_cast<size_t>(n) < sizeof small) {
        message.assign(small, static_cast<size_t>(n));
    } else {
        // n leaves out the terminating zero: 511 characters fit in the buffer, while 512 come
        // here. The extra byte takes the zero and is trimmed afterwards.
        message.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(message.data(), message.size(), fmt, copy);
        message.resize(static_cast<size_t>(n));
    }
    va_end(copy);
    return message;
}

LogState& state() {
    // Never destroyed: threads and static destructors may still log at exit.
    static LogState* s = new LogState();
    return *s;
}

} // namespace

void logLine(const std::string& tag, const std::string& message, LogLevel level) {
    LogState& s = state();
    LogSink sink;
    bool toTerminal = false;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.ring.push_back("[" + tag + "] " + levelPrefix(level) + message);
        if (s.ring.size() > kRingSize) s.ring.pop_front();
        // Copied so that it can be called after unlocking; std::mutex is not recursive, and a sink
        // that logs would otherwise lock it twice. A thread holding a copy may still call a sink
        // that has just been replaced.
        sink = s.sink;
        toTerminal = level >= s.terminal;
    }
    // Called outside the lock so that a sink may log or inspect the ring itself.
    if (sink) {
        // The sink gets the bare message; the level prefix goes only to the ring and the terminal.
        sink(tag, message);
    } else if (toTerminal) {
        std::fprintf(stderr, "[%s] %s%s\n", tag.c_str(), levelPrefix(level), message.c_str());
    }
}

// A macro because va_start must run in the variadic function itself, with its last named
// parameter, fmt. A null tag becomes empty, as std::string cannot be built from null.
#define KITE_LOG_FORMATTED(level)                          \
    va_list args;                                          \
    va_start(args, fmt);                                   \
    const std::string message = format(fmt, args);         \
    va_end(args);                                          \
    logLine(tag ? tag : "", message, level)

void logf(const char* tag, const char* fmt, ...) { KITE_LOG_FORMATTED(LogLevel::Debug); }

void logWarning(const char* tag, const char* fmt, ...) { KITE_LOG_FORMATTED(LogLevel::Warning); }

void logError(const char* tag, const char* fmt, ...) { KITE_LOG_FORMATTED(LogLevel::Error); }

#undef KITE_LOG_FORMATTED

void setTerminalLogLevel(LogLevel level) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.terminal = level;
}

LogLevel terminalLogLevel() {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.terminal;
}

LogSink setLogSink(LogSink sink) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    LogSink previous = std::move(s.sink);
    s.sink = std::move(sink);
    return previous;
}

std::vector<std::string> recentLogLines(size_t max) {
    LogState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Asking for 500 lines when 200 are held gives 200, and asking for 3 gives the newest 3.
    size_t n = std::min(max, s.ring.size());
    return std::vector<std::string>(s.ring.end() - static_cast<std::ptrdiff_t>(n), s.ring.end());
}

} // namespace kite
