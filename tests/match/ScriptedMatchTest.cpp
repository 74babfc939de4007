// The recorded matches of tests/match/scripts, played by the real program, headless, and checked
// through its state dump and screenshot.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

namespace {

namespace fs = std::filesystem;

// A finished run as the tests see it. With no dump file, state stays null, and with a broken one
// it is a discarded value, so both fail the tests' is_object() check before a field is read.
struct ProgramRun {
    int exitCode = -1;
    nlohmann::json state;
    fs::path screenshot;
};

class ScriptedMatch : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X's, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/brevon-script-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        // A failed test keeps its folder, since the failure messages point there for the program's
        // output. The error_code overload keeps a failed removal from throwing.
        if (!HasFailure()) fs::remove_all(dir, ec);
    }

    // Runs the program through the shell and waits for it to end. Paths are in single quotes so
    // that spaces in them survive, and both output streams go to out.txt beside the dump.
    ProgramRun play(const std::string& script, long seed, int frames) {
        ProgramRun run;
        const fs::path state = dir / "state.json";
        run.screenshot = dir / "end.png";
        const std::string command = std::string("'") + BREVON_BINARY_DIR + "/brevon' --headless --seed " +
                                    std::to_string(seed) + " --screen GameLayer --profile-dir '" +
                                    (dir / "profile").string() + "' --resources '" + BREVON_RESOURCE_DIR +
                                    "' --input '" + BREVON_SOURCE_DIR + "/tests/match/scripts/" + script +
                                    "' --frames " + std::to_string(frames) + " --state-out '" + state.string() +
                                    "' --screenshot '" + run.screenshot.string() + "' > '" +
                                    (dir / "out.txt").string() + "' 2>&1";
        fs::create_directories(dir / "profile");
        const int status = std::system(command.c_str());
        // system() gives a wait status, not an exit code: a plain exit with 3 is unpacked to 3,
        // and an abnormal end becomes -1.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(state);
        // With exceptions off, malformed text gives a discarded value instead of throwing out of
        // the test.
        if (in) run.state = nlohmann::json::parse(in, nullptr, false);
        return run;
    }

    fs::path dir;
};

} // namespace

TEST_F(ScriptedMatch, SteeringIntoTheEdgeLosesTheMatch) {
    const ProgramRun run = play("edge_failure.txt", 1, 900);
    ASSERT_EQ(run.exitCode, 0) << "output in " << dir;
    ASSERT_TRUE(run.state.is_object()) << "no state dump in " << dir;
    const auto& match = run.state["match"];
    ASSERT_TRUE(match.is_object());
    EXPECT_TRUE(match["over"].get<bool>());
    EXPECT_EQ(match["endTitle"], "over_title.png");
    // Time was left on the clock, so the match ended by the crash and not by running out.
    EXPECT_NE(match["clock"], "00:00");
    // The player's own ball, dead at the left edge (not caught by another ball on the way).
    bool found = false;
    // The loop skips AI snakes, so without the found flag a dump lacking the player's ball would
    // pass with nothing checked.
    for (const auto& snake : match["snakes"]) {
        if (snake["ai"].get<bool>()) continue;
        found = true;
        EXPECT_FALSE(snake["alive"].get<bool>());
        EXPECT_LT(snake["position"][0].get<float>(), 50.f);
    }
    EXPECT_TRUE(found);
    EXPECT_EQ(run.state["profile"]["playTimes"], 1);
    EXPECT_GT(fs::file_size(run.screenshot), 0u);
}

TEST_F(ScriptedMatch, SurvivingTheClockWinsTheMatch) {
    // At 60 frames a second the 600-second match takes 36000 frames; the other 120 leave two
    // seconds for the end to be shown and saved.
    const ProgramRun run = play("survive_clock.txt", 1, 36120);
    ASSERT_EQ(run.exitCode, 0) << "output in " << dir;
    ASSERT_TRUE(run.state.is_object()) << "no state dump in " << dir;
    const auto& match = run.state["match"];
    ASSERT_TRUE(match.is_object());
    EXPECT_TRUE(match["over"].get<bool>());
    EXPECT_EQ(match["endTitle"], "pass_title.png");
    EXPECT_EQ(match["clock"], "00:00");
    EXPECT_EQ(run.state["profile"]["survivalTime"], 600);
    EXPECT_EQ(run.state["profile"]["playTimes"], 1);
    EXPECT_GT(fs::file_size(run.screenshot), 0u);
}
