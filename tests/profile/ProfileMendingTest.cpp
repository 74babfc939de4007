/*
 * Checks that counters stop at the largest int and that a damaged profile is repaired when it is
 * loaded. Bad values are written by hand into profile.json, then a restart loads them, and the
 * tests compare the getters, the captured log lines and the copies of the original left in the
 * folder. A good profile must pass through the same load with no log line and no copy. The log is
 * cleared just before each load whose lines are counted.
 */
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>
#include "profile/ProfileFixture.h"

namespace {

namespace fs = std::filesystem;

class ProfileMendingTest : public ProfileTest {
protected:
    // The base makes the fresh profile first; capturing starts after it.
    void SetUp() override {
        ProfileTest::SetUp();
        captureLog(gametest::tagAndMessage);
    }
    std::string file() const { return profileDir + "/profile.json"; }
    // What a restart reads from a profile file written by hand.
    DataManager& startWith(const std::string& text) {
        // The temporary stream closes at the end of this statement, so the whole text is in the
        // file before restart() reads it.
        std::ofstream(file()) << text;
        return restart();
    }
    std::vector<std::string> asideCopies() const {
        std::vector<std::string> out;
        // rfind with position 0 matches only at the start of the name, so this is a prefix test;
        // whatever follows the prefix is left open.
        for (auto& e : fs::directory_iterator(profileDir))
            if (e.path().filename().string().rfind("profile.json.mended-", 0) == 0) out.push_back(e.path().string());
        return out;
    }
};

TEST_F(ProfileMendingTest, EveryCounterStopsAtTheLargestValue) {
    // Each counter starts at or just under INT_MAX and gets an addition that would pass it, such
    // as INT_MAX - 2 plus 9.
    struct Case {
        const char* key;
        int32_t stored;
        std::function<void(DataManager&)> add;
        std::function<int(DataManager&)> get;
    } cases[] = {
        {"playTimes", INT_MAX, [](DataManager& p) { p.addPlay(); }, [](DataManager& p) { return p.getPlayCount(); }},
        {"totalKillNum", INT_MAX - 2, [](DataManager& p) { p.addTotalKills(9); },
         [](DataManager& p) { return p.getTotalKillNum(); }},
        {"daoju_num_1", INT_MAX, [](DataManager& p) { p.addItemStock(1, 1); }, [](DataManager& p) { return p.getItemStock(1); }},
        {"daoju_num_2", INT_MAX - 1, [](DataManager& p) { p.addItemStock(2, INT_MAX); },
         [](DataManager& p) { return p.getItemStock(2); }},
        {"coinNum", INT_MAX, [](DataManager& p) { p.addCoins(INT_MAX); }, [](DataManager& p) { return p.getCoinNum(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        store().setInt(c.key, c.stored);
        DataManager& p = restart();
        c.add(p);
        // The second addition starts from the limit itself, which must hold there too.
        c.add(p);
        EXPECT_EQ(c.get(p), INT_MAX);
        EXPECT_EQ(store().getInt(c.key, 0), INT_MAX);
    }
}

TEST_F(ProfileMendingTest, ValuesOutOfRangeOrOfTheWrongTypeAreMendedAtLoadOnceAndTheOriginalKept) {
    // One row for each stored key. A null note means the value is good and must not be reported; a
    // null get marks a key that DataManager has no getter for. Booleans are read as 0 or 1. The
    // repair differs by case: a nameIndex of 0 returns to the default 1, a nowOpenAchiSkinIndex of
    // 9 comes down to the limit 6, and a string in bestScore is dropped, so the default is read.
    struct Case {
        const char* key;
        const char* stored;  // JSON text of the stored value
        std::function<int(DataManager&)> get;
        int expected;
        const char* note;
    } cases[] = {
        {"coinNum", "-5", [](DataManager& p) { return p.getCoinNum(); }, 0, "coinNum (-5, now 0)"},
        {"playTimes", "-3", [](DataManager& p) { return p.getPlayCount(); }, 0, "playTimes (-3, now 0)"},
        {"bestKillNum", "-1", [](DataManager& p) { return p.getBestKillNum(); }, 0, "bestKillNum (-1, now 0)"},
        {"daoju_num_1", "-2", [](DataManager& p) { return p.getItemStock(1); }, 0, "daoju_num_1 (-2, now 0)"},
        {"daoju_num_2", "true", [](DataManager& p) { return p.getItemStock(2); }, 1, "daoju_num_2 (not a number, now 1)"},
        {"nameIndex", "0", [](DataManager& p) { return p.getNameIndex(); }, 1, "nameIndex (0, now 1)"},
        {"nowUseSkinIndex", "17", [](DataManager& p) { return p.getSkinInUse(); }, 1, "nowUseSkinIndex (17, now 1)"},
        {"bestRank", "-4", [](DataManager& p) { return p.getBestRank(); }, 20, "bestRank (-4, now 20)"},
        {"nowOpenAchiSkinIndex", "9", [](DataManager& p) { return p.getAchievementSkinsOpened(); }, 6,
         "nowOpenAchiSkinIndex (9, now 6)"},
        {"bestScore", "\"12\"", [](DataManager& p) { return p.getBestScore(); }, 0, "bestScore (a string, dropped)"},
        {"survivalTime", "1.5", [](DataManager& p) { return p.getSurvivalTime(); }, 0,
         "survivalTime (not a whole number, dropped)"},
        {"totalKillNum", "4294967296", [](DataManager& p) { return p.getTotalKillNum(); }, INT_MAX,
         "totalKillNum (too large, now 2147483647)"},
        {"isMusic", "0", [](DataManager& p) { return int(p.getIsMusic()); }, 1, "isMusic (not true or false, now true)"},
        {"skin_12", "1", [](DataManager& p) { return int(p.ownsSkin(12)); }, 0,
         "skin_12 (not true or false, now false)"},
        // Good values stay as they are.
        {"isAudio", "false", [](DataManager& p) { return int(p.getIsAudio()); }, 0, nullptr},
        {"bestRank_", "3", nullptr, 0, nullptr},
    };
    std::string text = "{";
    // The text holds only the opening brace before the first row, so a comma is put before each
    // later one: {"coinNum": -5, "playTimes": -3 and so on.
    for (const Case& c : cases) text += std::string(text.size() > 1 ? ", " : "") + "\"" + c.key + "\": " + c.stored;
    text += "}";
    logs.clear();
    DataManager& p = startWith(text);
    for (const Case& c : cases) {
        if (c.get) {
            EXPECT_EQ(c.get(p), c.expected) << c.key;
        }
    }
    // All repairs of one load share a single line. This is an ASSERT because logs[0] is read
    // below.
    ASSERT_EQ(logs.size(), 1u);
    for (const Case& c : cases) {
        if (c.note) {
            EXPECT_NE(logs[0].find(c.note), std::string::npos) << c.note << " in " << logs[0];
        }
    }
    EXPECT_EQ(logs[0].find("isAudio"), std::string::npos);
    const std::vector<std::string> copies = asideCopies();
    ASSERT_EQ(copies.size(), 1u);
    std::ifstream in(copies[0]);
    // The copy must match the hand-written text exactly, so it has to be taken before the mended
    // values replace it.
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), text);
    EXPECT_NE(logs[0].find("the original is kept as " + copies[0]), std::string::npos);

    // The mended profile is what the next start reads: nothing more to mend, no second copy.
    logs.clear();
    // This reads the file again, so it passes only if the mended values were saved.
    DataManager& q = restart();
    // logs[0] is evaluated only when the check fails, and then the list is not empty.
    EXPECT_TRUE(logs.empty()) << logs[0];
    EXPECT_EQ(asideCopies().size(), 1u);
    EXPECT_EQ(q.getCoinNum(), 0);
    EXPECT_EQ(q.getAchievementSkinsOpened(), 6);
    EXPECT_EQ(store().getInt("bestRank_", 0), 3);  // a key the game does not know is kept
}

TEST_F(ProfileMendingTest, AProfileInRangeIsReadWithoutALineOrACopy) {
    logs.clear();
    // The values sit at the edges, such as name 40, skin 16, 0 coins and the largest play count,
    // so a range check that is one too strict would show up as a log line and a copy.
    DataManager& p = startWith(R"({"coinNum": 0, "bestRank": 1, "nameIndex": 40, "nowUseSkinIndex": 16,
                                   "nowOpenAchiSkinIndex": 6, "daoju_num_1": 0, "playTimes": 2147483647})");
    EXPECT_EQ(p.getNameIndex(), 40);
    EXPECT_EQ(p.getPlayCount(), INT_MAX);
    EXPECT_TRUE(logs.empty());
    EXPECT_TRUE(asideCopies().empty());
}

} // namespace
