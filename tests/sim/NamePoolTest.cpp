// The names of a match's AI balls: each of the other 39 names once, never the player's, and a
// pool that is used up never hangs.
#include <gtest/gtest.h>

#include <set>

#include "sim/NamePool.h"

TEST(NamePool, GivesEachOtherNameOnceThenThePlayersNeighbourWithoutHanging) {
    kite::Rand48 rng = kite::Rand48::fromSeed(3);
    sim::NamePool pool;
    for (int round = 0; round < 2; ++round) {
        pool.reset(17);
        std::set<int> names;
        for (int i = 0; i < 39; ++i) {
            const int name = pool.draw(rng);
            EXPECT_GE(name, 1);
            EXPECT_LE(name, 40);
            EXPECT_NE(name, 17);
            names.insert(name);
        }
        EXPECT_EQ(names.size(), 39u) << "round " << round;
        // Used up: the player's neighbour, at once and again.
        EXPECT_EQ(pool.draw(rng), 18);
        EXPECT_EQ(pool.draw(rng), 18);
    }
    // The last name's neighbour wraps round to the first.
    pool.reset(40);
    for (int i = 0; i < 39; ++i) pool.draw(rng);
    EXPECT_EQ(pool.draw(rng), 1);
}
