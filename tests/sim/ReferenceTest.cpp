// The recorded reference: for seeds 1 to 8, a match played by the pilot gives the world's hash
// at steps 600, 6000 and 36000 and the final results written in data/reference.txt. A fresh run
// is compared with the record, so a change of results shows even when two runs of one build
// agree. NOTE: the record changes only in a commit that says why; BREVON_RECORD=1 rewrites it
// from this build.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "pilot/Pilot.h"

namespace {

const char* const kRecord = BREVON_SOURCE_DIR "/tests/sim/data/reference.txt";

std::string play(long seed) {
    sim::World world(pilot::seeded(seed));
    std::ostringstream out;
    char line[160];
    for (int step = 1; step <= 36000; ++step) {
        const sim::Command c = pilot::play(world);
        world.step({&c, 1});
        if (step == 600 || step == 6000 || step == 36000) {
            std::snprintf(line, sizeof line, "seed %ld step %d hash %016" PRIx64 "\n", seed, step, world.hash());
            out << line;
        }
    }
    const sim::MatchResults& r = world.results();
    std::snprintf(line, sizeof line, "seed %ld over %d success %d score %d kills %d coins %d survival %d place %d\n",
                  seed, world.isOver() ? 1 : 0, r.success ? 1 : 0, r.score, r.kills, r.coins, r.survivalSeconds,
                  r.place);
    out << line;
    return out.str();
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        if (!l.empty() && l[0] != '#') out.push_back(l);
    return out;
}

} // namespace

TEST(Reference, EightSeededMatchesGiveTheRecordedHashesAndResults) {
    std::string fresh;
    for (long seed = 1; seed <= 8; ++seed) fresh += play(seed);
    if (const char* record = std::getenv("BREVON_RECORD"); record && std::string(record) == "1") {
        std::ofstream(kRecord) << "# seed, step, world hash; then each match's results (see ReferenceTest.cpp)\n"
                               << fresh;
        GTEST_SKIP() << "recorded " << kRecord;
    }
    std::ifstream in(kRecord);
    ASSERT_TRUE(in) << kRecord;
    std::stringstream recorded;
    recorded << in.rdbuf();
    const std::vector<std::string> want = lines(recorded.str());
    const std::vector<std::string> got = lines(fresh);
    ASSERT_EQ(got.size(), 8u * 4u);
    ASSERT_EQ(want.size(), got.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], want[i]);
    // The record must be of matches that happen: somebody eats, somebody dies.
    int ended = 0;
    for (const std::string& l : got) ended += l.find(" over 1 ") != std::string::npos;
    EXPECT_GT(ended, 0);
}
