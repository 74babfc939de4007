/*
 * Plays recorded matches back and compares world hashes, so that a step played differently shows
 * in the state reached. One test plays straight through, one jumps about with seek, and one spoils
 * the recorded result and expects open to refuse it.
 */
#include <gtest/gtest.h>

#include "replay/ReplayFormat.h"
#include "replay/ReplayPlayback.h"
#include "replay/RecordedMatch.h"

namespace {

TEST(ReplayPlayback, PlaysTheRecordedMatchToTheSameEnd) {
    const replaytest::RecordedMatch m = replaytest::recordMatch(11, 1500, 5);
    replay::ReplayPlayback p;
    std::string problem;
    ASSERT_TRUE(p.open(m.replay, problem)) << problem;
    while (!p.atEnd()) p.stepForward();
    EXPECT_EQ(p.world().hash(), m.finalHash);
    EXPECT_TRUE(p.world().isLost());
}

TEST(ReplayPlayback, SeekingAnywhereGivesTheWorldOfPlayingThere) {
    const replaytest::RecordedMatch m = replaytest::recordMatch(4, 2000, 9);
    replay::ReplayPlayback p, straight;
    std::string problem;
    ASSERT_TRUE(p.open(m.replay, problem)) << problem;
    ASSERT_TRUE(straight.open(m.replay, problem)) << problem;
    // Forwards past snapshots, back before them, onto one, the very start and the end.
    for (uint64_t to : {uint64_t{1234}, uint64_t{17}, uint64_t{600}, uint64_t{601}, uint64_t{0}, p.length(), uint64_t{299}}) {
        // The same p serves every target, so each seek starts where the last one ended, while
        // fresh starts at the beginning and only steps forward.
        p.seek(to);
        replay::ReplayPlayback fresh;
        ASSERT_TRUE(fresh.open(m.replay, problem));
        for (uint64_t s = 0; s < to && !fresh.atEnd(); ++s) fresh.stepForward();
        EXPECT_EQ(p.position(), fresh.position());
        EXPECT_EQ(p.world().hash(), fresh.world().hash()) << "seek to " << to;
    }
}

TEST(ReplayPlayback, RefusesAMatchThatDoesNotEndAsRecorded) {
    replaytest::RecordedMatch m = replaytest::recordMatch(6, 400);
    // Flipping the lowest bit is sure to change the hash, while the recorded steps stay good.
    m.replay.summary.finalHash ^= 1;
    replay::ReplayPlayback p;
    std::string problem;
    EXPECT_FALSE(p.open(m.replay, problem));
    EXPECT_NE(problem.find("does not play back"), std::string::npos) << problem;
}

} // namespace
