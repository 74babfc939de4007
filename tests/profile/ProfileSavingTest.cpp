/*
 * Checks how the player's profile is written to disk, mostly by changing a DataManager and then
 * reading the JSON file again through a separate store. The tests share one profile folder, and
 * the folder's lock decides whether changes are saved or stay in memory. A second process holds
 * that lock in the takeover test, and the lock's path is made impossible to lock in another. The
 * remaining tests cover the merge rules on their own, the move from a former folder and a profile
 * that is a symbolic link. Tests that need the lock free must give it up before starting the other
 * process.
 */
#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "engine/io/RegularFile.h"
#include "profile/ProfileFixture.h"
#include "profile/ProfileLocation.h"
#include "support/OtherInstance.h"
#include "support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;
using Values = kite::KeyValueStore::Values;

// Adds file and lock helpers to ProfileTest. The base SetUp() runs first and the base TearDown()
// last, so the additions here work inside the base fixture's own set-up.
class ProfileSavingTest : public ProfileTest {
protected:
    void SetUp() override {
        ProfileTest::SetUp();
        captureLog(gametest::tagAndMessage);
    }
    std::string file() const { return profileDir + "/profile.json"; }
    static std::string readText(const std::string& path) {
        // Gives the raw text, so a test can show that not one byte of the file changed. A file
        // that cannot be opened gives an empty string.
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // Opens a new store on each call, so the values come from the disk and not from the memory of
    // the DataManager under test.
    Values onDisk() const { return kite::KeyValueStore(file()).values(); }
    // A start of the game on the folder as it is now, its lock taken afresh.
    DataManager& startAfresh() {
        // The instance goes first, so that getInstance() below has to build a new one from the
        // files. The detour through parkedDir() makes the second useFolder() a real change of
        // folder.
        DataManager::destroyInstanceForTesting();
        ProfileLocation::useFolder(parkedDir());
        ProfileLocation::useFolder(profileDir);
        return *DataManager::getInstance();
    }
    // The folder's lock let go, so that another process can take it.
    void park() {
        // After this call the location points at the parked folder. A test must call
        // useFolder(profileDir) again before it asks for an instance, or it would work on the
        // wrong profile.
        DataManager::destroyInstanceForTesting();
        ProfileLocation::useFolder(parkedDir());
    }
    void TearDown() override {
        // Leaves the parked folder before deleting it, and hands the base class the folder it set
        // up. The error_code overload keeps a failed removal from throwing.
        ProfileLocation::useFolder(profileDir);
        std::error_code ec;
        fs::remove_all(parkedDir(), ec);
        ProfileTest::TearDown();
    }
    // A sibling of profileDir and not a folder inside it, so the tests that empty profileDir entry
    // by entry do not touch it.
    std::string parkedDir() const { return profileDir + "-parked"; }
};

TEST_F(ProfileSavingTest, TheChangesOfOneBatchReachTheDiskAsOneWrite) {
    // The temporary stream is closed at the end of this statement, so the whole text is in the
    // file before restart() reads it.
    std::ofstream(file()) << R"({"playTimes": 10, "coinNum": 500})";
    DataManager& p = restart();
    {
        // The batch lasts as long as this object, and the write comes when it goes out of scope at
        // the closing brace. It needs a name: an unnamed temporary would end the batch on this
        // very line.
        const DataManager::Changes results(p);
        p.addPlay();
        p.addCoins(40);
        p.setBestScore(1200);
        p.unlockSkin(11);
        p.setAchievementSkinsOpened(1);
        // Nothing of the match is on disk before the whole of it is.
        EXPECT_EQ(readText(file()), R"({"playTimes": 10, "coinNum": 500})");
    }
    // One play on top of 10 gives 11, and 40 coins on top of 500 give 540. The other keys were not
    // in the file before the batch.
    const Values after = onDisk();
    EXPECT_EQ(after.at("playTimes"), kite::KeyValueStore::Value(11));
    EXPECT_EQ(after.at("coinNum"), kite::KeyValueStore::Value(540));
    EXPECT_EQ(after.at("bestScore"), kite::KeyValueStore::Value(1200));
    EXPECT_EQ(after.at("skin_11"), kite::KeyValueStore::Value(true));
    EXPECT_EQ(after.at("nowOpenAchiSkinIndex"), kite::KeyValueStore::Value(1));
    // Outside a batch each change is written at once, as before.
    p.setIsMusic(false);
    EXPECT_EQ(onDisk().at("isMusic"), kite::KeyValueStore::Value(false));
}

TEST_F(ProfileSavingTest, ATakeoverAddsCountsKeepsBetterRecordsAndTheLatestChoices) {
    // A three-way merge: base is the state both sides started from, mine is this instance's and
    // disk is the other's. Counts add this instance's change to the disk's value: 12 + (11 - 10) =
    // 13 plays. With no coinNum in base the default of 200 stands in: 300 + (250 - 200) = 350.
    // Spending stops at zero: 100 + (0 - 500) gives 0. The higher bestScore wins but the lower
    // bestRank, and a choice made here beats the disk's only if it differs from base.
    struct Case {
        const char* key;
        Values base, mine, disk;
        Values expected;  // the key's merged value; empty: absent
    } cases[] = {
        // this instance played once and earned 50; the other played twice and earned 100
        {"playTimes", {{"playTimes", 10}}, {{"playTimes", 11}}, {{"playTimes", 12}}, {{"playTimes", 13}}},
        {"coinNum", {{"coinNum", 500}}, {{"coinNum", 550}}, {{"coinNum", 600}}, {{"coinNum", 650}}},
        {"coinNum from the default", {}, {{"coinNum", 250}}, {{"coinNum", 300}}, {{"coinNum", 350}}},
        {"coins spent never below 0", {{"coinNum", 500}}, {{"coinNum", 0}}, {{"coinNum", 100}}, {{"coinNum", 0}}},
        {"totalKillNum", {{"totalKillNum", 3}}, {{"totalKillNum", 5}}, {{"totalKillNum", 4}}, {{"totalKillNum", 6}}},
        {"daoju_num_1", {{"daoju_num_1", 2}}, {{"daoju_num_1", 1}}, {{"daoju_num_1", 4}}, {{"daoju_num_1", 3}}},
        {"bestScore", {{"bestScore", 100}}, {{"bestScore", 900}}, {{"bestScore", 300}}, {{"bestScore", 900}}},
        {"bestScore kept", {{"bestScore", 100}}, {{"bestScore", 200}}, {{"bestScore", 300}}, {{"bestScore", 300}}},
        {"bestRank", {{"bestRank", 20}}, {{"bestRank", 4}}, {{"bestRank", 2}}, {{"bestRank", 2}}},
        {"skin_12", {{"skin_12", false}}, {{"skin_12", true}}, {{"skin_12", false}}, {{"skin_12", true}}},
        {"nowUseSkinIndex", {{"nowUseSkinIndex", 1}}, {{"nowUseSkinIndex", 3}}, {{"nowUseSkinIndex", 7}},
         {{"nowUseSkinIndex", 3}}},
        {"nowUseSkinIndex unchanged here", {{"nowUseSkinIndex", 1}}, {{"nowUseSkinIndex", 1}},
         {{"nowUseSkinIndex", 7}}, {{"nowUseSkinIndex", 7}}},
        {"isMusic", {{"isMusic", true}}, {{"isMusic", false}}, {{"isMusic", true}}, {{"isMusic", false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const Values merged = DataManager::merge(c.base, c.mine, c.disk);
        ASSERT_EQ(c.expected.size(), 1u);
        // The key is taken from the expected entry, because the case's own label may carry a
        // description, as in "bestScore kept".
        const std::string& key = c.expected.begin()->first;
        ASSERT_EQ(merged.count(key), 1u);
        EXPECT_EQ(merged.at(key), c.expected.begin()->second);
    }
}

TEST_F(ProfileSavingTest, ASecondInstanceTakesOverWhenTheFirstQuitsAndSaysSoOnce) {
    std::ofstream(file()) << R"({"playTimes": 10, "coinNum": 500, "bestScore": 100})";
    // Without this the test's own process would still hold the lock, and the other instance could
    // not take it.
    park();
    testsupport::OtherInstance first(file());
    ASSERT_TRUE(first.started());
    ProfileLocation::useFolder(profileDir);
    DataManager& p = *DataManager::getInstance();
    // The other process holds the lock, so the changes that follow stay in memory: 11 plays, 550
    // coins and a best score still at 100, since 80 is no improvement.
    EXPECT_FALSE(store().savesChanges());
    {
        const DataManager::Changes results(p);
        p.addPlay();
        p.addCoins(50);
        p.setBestScore(80);
    }
    p.setSkinInUse(3);
    // Meanwhile the first instance saved two matches of its own, then quits.
    std::ofstream(file()) << R"({"playTimes": 12, "coinNum": 600, "bestScore": 90, "nowUseSkinIndex": 5})";
    first.stop();
    // Drops the lines logged so far, so that the count at the end covers the takeover alone.
    logs.clear();
    // An ordinary change is enough to set off the takeover: the lock is free now, so this call
    // takes it, merges and writes.
    p.setIsAudio(false);
    EXPECT_TRUE(store().savesChanges());
    const Values disk = onDisk();
    // Plays are 12 + (11 - 10) = 13 and coins 600 + (550 - 500) = 650. The best score is the
    // higher of 100 and 90, and skin 3, chosen here, beats the disk's 5.
    EXPECT_EQ(disk.at("playTimes"), kite::KeyValueStore::Value(13));
    EXPECT_EQ(disk.at("coinNum"), kite::KeyValueStore::Value(650));
    EXPECT_EQ(disk.at("bestScore"), kite::KeyValueStore::Value(100));
    EXPECT_EQ(disk.at("nowUseSkinIndex"), kite::KeyValueStore::Value(3));
    EXPECT_EQ(disk.at("isAudio"), kite::KeyValueStore::Value(false));
    // What the player sees follows the merged profile.
    EXPECT_EQ(p.getPlayCount(), 13);
    EXPECT_EQ(p.getCoinNum(), 650);
    // The merged state is the new starting point. If the earlier gain of 50 were added a second
    // time, the file would show 701 and not 651.
    p.addCoins(1);
    EXPECT_EQ(onDisk().at("coinNum"), kite::KeyValueStore::Value(651));
    int tookOver = 0;
    for (const std::string& line : logs) tookOver += line.find("took over the profile") != std::string::npos;
    EXPECT_EQ(tookOver, 1);
}

TEST_F(ProfileSavingTest, AnythingAtTheLockThatCannotBeLockedMeansNoSaving) {
    struct Case {
        const char* name;
        void (*make)(const std::string& lock);
    } cases[] = {
        {"a folder", [](const std::string& l) { fs::create_directory(l); }},
        {"a link to a file", [](const std::string& l) {
             // The target exists and is an ordinary file, so the link itself has to be the reason
             // for the refusal.
             std::ofstream(l + "-target") << "";
             fs::create_symlink(l + "-target", l);
         }},
        {"a dangling link", [](const std::string& l) { fs::create_symlink(l + "-nowhere", l); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears away the previous case's lock entry as well; creating a link on a name already
        // taken would throw.
        for (auto& e : fs::directory_iterator(profileDir)) fs::remove_all(e.path());
        std::ofstream(file()) << R"({"coinNum": 5})";
        // Has to be in place before startAfresh(), which is where the lock is tried.
        c.make(file() + ".lock");
        logs.clear();
        DataManager& p = startAfresh();
        EXPECT_EQ(p.getCoinNum(), 5);
        EXPECT_EQ(store().saving(), kite::KeyValueStore::Saving::CannotLock);
        // Two changes, so that the count below can tell one message per run from one message per
        // change.
        p.addCoins(10);
        p.addCoins(10);
        EXPECT_EQ(readText(file()), R"({"coinNum": 5})");
        int told = 0;
        for (const std::string& line : logs) told += line.find("cannot be locked") != std::string::npos;
        EXPECT_EQ(told, 1);
    }
}

TEST_F(ProfileSavingTest, AProfileAtTheFormerFolderMovesOverOnceEvenFromAnotherFileSystem) {
    struct Case {
        const char* name;
        bool elsewhere;  // the former folder on another file system
    } cases[] = {{"same file system", false}, {"another file system", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto& e : fs::directory_iterator(profileDir)) fs::remove_all(e.path());
        std::string shm;
        const fs::path former = fs::path(profileDir) / "brevon";
        if (c.elsewhere) {
            // An array and not a pointer to a literal, because mkdtemp() writes the chosen name
            // over the X characters.
            char pattern[] = "/dev/shm/brevon-former-XXXXXX";
            if (!::mkdtemp(pattern)) GTEST_SKIP() << "no /dev/shm";
            shm = pattern;
            // The former folder's path stays the same but now leads into /dev/shm. A plain rename
            // cannot cross file systems, so the profile has to be copied and the old file removed.
            fs::create_directory_symlink(shm, former);
        } else {
            fs::create_directory(former);
        }
        std::ofstream(former / "profile.json") << R"({"coinNum": 77})";
        logs.clear();
        ProfileLocation::moveFromFormerFolder(file(), "brevon");
        EXPECT_EQ(onDisk().at("coinNum"), kite::KeyValueStore::Value(77));
        EXPECT_FALSE(fs::exists(former / "profile.json"));
        int moved = 0;
        for (const std::string& line : logs) moved += line.find("moved the profile from") != std::string::npos;
        EXPECT_EQ(moved, 1);
        // Once only: a profile left there later never replaces the current one.
        std::ofstream(fs::path(c.elsewhere ? shm : former.string()) / "profile.json") << R"({"coinNum": 1})";
        ProfileLocation::moveFromFormerFolder(file(), "brevon");
        EXPECT_EQ(onDisk().at("coinNum"), kite::KeyValueStore::Value(77));
        // Emptying profileDir removes only the link to this folder, not the folder itself, so it
        // is deleted here.
        if (!shm.empty()) fs::remove_all(shm);
    }
}

TEST_F(ProfileSavingTest, ALinkedProfileIsWrittenThroughOnlyToTheUsersOwnFile) {
    const std::string elsewhere = testsupport::makeScratchDir("synced");
    ASSERT_FALSE(elsewhere.empty());
    const std::string target = elsewhere + "/profile.json";
    std::ofstream(target) << R"({"coinNum": 30})";
    fs::create_symlink(target, file());
    logs.clear();
    DataManager& p = restart();
    EXPECT_EQ(p.getCoinNum(), 30);
    // Two saves, because a save that replaced the link with a file would still leave the right
    // coins at file(). The target must reach 30 + 5 + 5 = 40 and the link must survive.
    p.addCoins(5);
    p.addCoins(5);
    EXPECT_TRUE(fs::is_symlink(file()));
    EXPECT_EQ(kite::KeyValueStore(target).getInt("coinNum", 0), 40);
    int said = 0;
    for (const std::string& line : logs) said += line.find("is a link; saving through to " + target) != std::string::npos;
    EXPECT_EQ(said, 1);

    // Another user's file is neither read nor written through the link.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
        DataManager& q = restart();
        // The linked 30 or 40 coins are ignored and the profile starts from the default of 200.
        // The next save puts a file of the user's own in place of the link, with 200 + 1 = 201
        // coins.
        EXPECT_EQ(q.getCoinNum(), 200);
        q.addCoins(1);
        EXPECT_FALSE(fs::is_symlink(file()));
        EXPECT_EQ(kite::KeyValueStore(target).getInt("coinNum", 0), 40);
        EXPECT_EQ(kite::KeyValueStore(file()).getInt("coinNum", 0), 201);
    }
    std::string dir = elsewhere;
    testsupport::removeScratchDir(dir);
}

} // namespace
