/*
 * Checks the player's profile through DataManager and, beside it, the KeyValueStore it writes to.
 * Most tests change a value through profile(), then look at the getter, at the stored key, or at
 * both. Where it matters that a value was really saved, restart() drops the instance and reloads
 * the store, so nothing held only in memory survives. Values meant to be loaded are put in the
 * store before the profile is asked for them.
 */
#include <set>
#include <vector>
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "profile/ProfileFixture.h"

TEST_F(ProfileTest, FreshStoreGivesTheDefaults) {
    DataManager& p = profile();
    EXPECT_TRUE(p.getIsMusic());
    EXPECT_TRUE(p.getIsAudio());
    EXPECT_EQ(p.getPlayCount(), 0);
    EXPECT_EQ(p.getCoinNum(), 200);
    EXPECT_EQ(p.getBestScore(), 0);
    EXPECT_EQ(p.getTotalKillNum(), 0);
    EXPECT_EQ(p.getSurvivalTime(), 0);
    EXPECT_EQ(p.getBestKillNum(), 0);
    EXPECT_EQ(p.getBestRank(), 20);
    EXPECT_EQ(p.getNameIndex(), 1);
    EXPECT_EQ(p.getSkinInUse(), 1);
    // Skins 1 to 10 are owned from the start, 11 to 16 are not.
    for (int skin = 1; skin <= 16; ++skin) EXPECT_EQ(p.ownsSkin(skin), skin <= 10) << skin;
    EXPECT_EQ(p.getItemStock(1), 1);
    EXPECT_EQ(p.getItemStock(2), 1);
    EXPECT_EQ(p.getAchievementSkinsOpened(), 0);
    // Reading writes nothing.
    EXPECT_TRUE(store().values().empty());
}

TEST_F(ProfileTest, StoredValuesAreReadOnceAndEveryKeyIsWrittenThrough) {
    store().setBool("isMusic", false);
    store().setInt("coinNum", 75);
    store().setInt("nameIndex", 12);
    store().setBool("skin_13", true);
    store().setInt("daoju_num_2", 4);
    // The store is filled before this point because a value, once read, is not looked up again.
    DataManager& p = profile();
    EXPECT_FALSE(p.getIsMusic());
    EXPECT_EQ(p.getCoinNum(), 75);
    EXPECT_EQ(p.getNameIndex(), 12);
    EXPECT_TRUE(p.ownsSkin(13));
    EXPECT_EQ(p.getItemStock(2), 4);
    // Read once: a later change of the store underneath is not seen.
    store().setInt("coinNum", 5);
    EXPECT_EQ(p.getCoinNum(), 75);

    p.setIsAudio(false);
    p.addPlay();
    p.addTotalKills(3);
    p.addTotalKills(4);
    p.addItemStock(1, -1);
    p.unlockSkin(12);
    p.setSkinInUse(12);
    p.setAchievementSkinsOpened(2);
    EXPECT_EQ(p.getAchievementSkinsOpened(), 2);  // at once, no restart

    // The old instance is gone after this, so p must not be used any more. The kills are 3 + 4 =
    // 7, and item 1 goes from its default of 1 down to 0.
    DataManager& q = restart();
    EXPECT_FALSE(q.getIsAudio());
    EXPECT_EQ(q.getPlayCount(), 1);
    EXPECT_EQ(q.getTotalKillNum(), 7);
    EXPECT_EQ(q.getItemStock(1), 0);
    // The fallback of -9 tells a stored 0 from a key that was never written.
    EXPECT_EQ(store().getInt("daoju_num_1", -9), 0);
    EXPECT_TRUE(q.ownsSkin(12));
    EXPECT_TRUE(store().getBool("skin_12", false));
    EXPECT_EQ(q.getSkinInUse(), 12);
    EXPECT_EQ(q.getAchievementSkinsOpened(), 2);
}

TEST_F(ProfileTest, CoinBalanceAddsAndNeverGoesBelowZero) {
    struct Step { int delta; int balance; };
    // Each step goes on from the balance before it, the first from the default 200: 200 - 300
    // stops at 0, so the next 25 gives 25 and not -75.
    const Step steps[] = {{-300, 0}, {25, 25}, {-25, 0}, {-1, 0}, {1000, 1000}, {0, 1000}};
    for (const Step& s : steps) {
        profile().addCoins(s.delta);
        EXPECT_EQ(profile().getCoinNum(), s.balance) << "after adding " << s.delta;
        EXPECT_EQ(store().getInt("coinNum", -1), s.balance);
    }
    // The balance is 1000 here, so the plain sum would not fit in an int.
    profile().addCoins(INT32_MAX);  // no overflow into a negative balance
    EXPECT_EQ(profile().getCoinNum(), INT32_MAX);
}

TEST_F(ProfileTest, RecordsKeepTheBestAndWriteOnlyOnChange) {
    // Pointers to members let one loop drive four records; kept[i] is the value expected after
    // inputs[i]. In bestRank a smaller number is the better one: 20, 3, 5, 1 keeps 20, 3, 3, 1.
    struct Case {
        const char* key;
        void (DataManager::*set)(int);
        int (DataManager::*get)() const;
        int fresh;
        std::vector<int> inputs;
        std::vector<int> kept;
    };
    const Case cases[] = {
        {"bestScore", &DataManager::setBestScore, &DataManager::getBestScore, 0, {0, 50, 50, 20, 51}, {0, 50, 50, 50, 51}},
        {"survivalTime", &DataManager::setSurvivalTime, &DataManager::getSurvivalTime, 0, {0, 600, 599}, {0, 600, 600}},
        {"bestKillNum", &DataManager::setBestKillNum, &DataManager::getBestKillNum, 0, {3, 2, 4}, {3, 3, 4}},
        {"bestRank", &DataManager::setBestRank, &DataManager::getBestRank, 20, {20, 3, 5, 1}, {20, 3, 3, 1}},
    };
    for (const Case& c : cases) {
        DataManager& p = profile();
        EXPECT_EQ((p.*c.get)(), c.fresh) << c.key;
        for (size_t i = 0; i < c.inputs.size(); ++i) {
            // Sampled before the set, so the check below applies only to a key not stored until
            // then. Setting bestScore to 0 first must leave it absent, while bestKillNum is
            // written by its first input, 3.
            const bool written = store().has(c.key);
            (p.*c.set)(c.inputs[i]);
            EXPECT_EQ((p.*c.get)(), c.kept[i]) << c.key << " after " << c.inputs[i];
            // An unchanged record leaves the store alone (a fresh key stays unwritten).
            if (c.inputs[i] == c.fresh && !written) {
                EXPECT_FALSE(store().has(c.key)) << c.key;
            }
            if (store().has(c.key)) {
                EXPECT_EQ(store().getInt(c.key, -1), c.kept[i]) << c.key;
            }
        }
    }
}

TEST_F(ProfileTest, NameStepsCyclicallyThroughAllFortyAndIsStored) {
    std::vector<int> seen;
    for (int i = 0; i < 40; ++i) {
        seen.push_back(profile().nextNameIndex());
        EXPECT_EQ(store().getInt("nameIndex", -1), seen.back());
    }
    // Starting from name 1, the first step gives 2, the 39th (i = 38) gives 40 and the 40th wraps
    // to 1.
    for (int i = 0; i < 40; ++i) EXPECT_EQ(seen[static_cast<size_t>(i)], i == 39 ? 1 : i + 2);
    EXPECT_EQ(restart().getNameIndex(), 1);

    // The wrap is checked again from a loaded value, not one reached by stepping.
    store().setInt("nameIndex", 40);
    EXPECT_EQ(restart().nextNameIndex(), 1);
}

TEST_F(ProfileTest, IndexesOutOfRangeAreRefusedWithALogLine) {
    std::vector<std::string> lines;
    // The sink refers to the local vector, so the previous sink is put back before the test ends.
    // Lines with other tags are not counted.
    kite::LogSink previous = kite::setLogSink([&](const std::string& tag, const std::string& msg) {
        if (tag == "profile") lines.push_back(msg);
    });
    DataManager& p = profile();
    const int skins[] = {0, 17, -1};
    for (int skin : skins) {
        EXPECT_FALSE(p.ownsSkin(skin));
        p.unlockSkin(skin);
        p.setSkinInUse(skin);
    }
    const int items[] = {0, 3};
    for (int item : items) {
        EXPECT_EQ(p.getItemStock(item), 0);
        p.addItemStock(item, 5);
    }
    p.setAchievementSkinsOpened(7);
    p.setAchievementSkinsOpened(-1);
    kite::setLogSink(previous);

    // Reads are logged as well as writes: three calls for each of 3 skins, two for each of 2 items
    // and two achievement calls make 15 lines.
    EXPECT_EQ(lines.size(), 3u * 3u + 2u * 2u + 2u);
    EXPECT_EQ(p.getSkinInUse(), 1);
    EXPECT_EQ(p.getAchievementSkinsOpened(), 0);
    EXPECT_EQ(p.getItemStock(1), 1);
    // A refused call must not create a key, not even one holding the default.
    EXPECT_TRUE(store().values().empty());
}
