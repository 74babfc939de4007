// The log's levels: the terminal shows warnings and errors unless asked for more; the kept lines
// and a sink get every line.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "engine/base/Log.h"

namespace kite::test {
namespace {

class LogLevels : public ::testing::Test {
protected:
    void SetUp() override {
        previousSink = setLogSink(nullptr);
        previousLevel = terminalLogLevel();
    }
    void TearDown() override {
        setTerminalLogLevel(previousLevel);
        setLogSink(previousSink);
    }
    // What one line of each level writes to the terminal at `level`.
    static std::string terminalAt(LogLevel level) {
        setTerminalLogLevel(level);
        ::testing::internal::CaptureStderr();
        logf("t", "debug %d", 1);
        logWarning("t", "warning %d", 2);
        logError("t", "error %d", 3);
        logLine("t", "line", LogLevel::Warning);
        return ::testing::internal::GetCapturedStderr();
    }
    LogSink previousSink;
    LogLevel previousLevel = LogLevel::Warning;
};

TEST_F(LogLevels, TheTerminalShowsWarningsAndErrorsUnlessAskedForMore) {
    EXPECT_EQ(previousLevel, LogLevel::Warning) << "the default";
    struct Case {
        LogLevel level;
        std::string terminal;
    } cases[] = {
        {LogLevel::Warning, "[t] warning: warning 2\n[t] error: error 3\n[t] warning: line\n"},
        {LogLevel::Debug, "[t] debug 1\n[t] warning: warning 2\n[t] error: error 3\n[t] warning: line\n"},
        {LogLevel::Error, "[t] error: error 3\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(terminalAt(c.level), c.terminal);
        // The kept lines (state dumps) have all four, whatever the terminal showed.
        EXPECT_EQ(recentLogLines(4), (std::vector<std::string>{"[t] debug 1", "[t] warning: warning 2",
                                                               "[t] error: error 3", "[t] warning: line"}));
    }
}

TEST_F(LogLevels, ASinkGetsEveryLine) {
    std::vector<std::string> got;
    setLogSink([&got](const std::string& tag, const std::string& message) { got.push_back(tag + " " + message); });
    setTerminalLogLevel(LogLevel::Error);
    ::testing::internal::CaptureStderr();
    logf("a", "one");
    logWarning("b", "two");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(got, (std::vector<std::string>{"a one", "b two"}));
}

} // namespace
} // namespace kite::test
