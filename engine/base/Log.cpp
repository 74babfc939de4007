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
};

LogState& state() {
    // Never destroyed: threads and static destructors may still log at exit.
    static LogState* s = new LogState();
    return *s;
}

} // namespace

void logLine(const std::string& tag, const std::string& message) {
    LogState& s = state();
    LogSink sink;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.ring.push_back("[" + tag + "] " + message);
        if (s.ring.size() > kRingSize) s.ring.pop_front();
        sink = s.sink;
    }
    // Called outside the lock so that a sink may log or inspect the ring itself.
    if (sink) {
        sink(tag, message);
    } else {
        std::fprintf(stderr, "[%s] %s\n", tag.c_str(), message.c_str());
    }
}

void logf(const char* tag, const char* fmt, ...) {
    char small[512];
    va_list args;
    va_start(args, fmt);
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(small, sizeof small, fmt, args);
    va_end(args);
    std::string message;
    if (n < 0) {
        message = fmt;
    } else if (static_cast<size_t>(n) < sizeof small) {
        message.assign(small, static_cast<size_t>(n));
    } else {
        message.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(message.data(), message.size(), fmt, copy);
        message.resize(static_cast<size_t>(n));
    }
    va_end(copy);
    logLine(tag ? tag : "", message);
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
    size_t n = std::min(max, s.ring.size());
    return std::vector<std::string>(s.ring.end() - static_cast<std::ptrdiff_t>(n), s.ring.end());
}

} // namespace kite
