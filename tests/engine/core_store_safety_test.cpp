/*
 * Checks that the key-value store never destroys a player's profile or writes where it should not:
 * on unreadable or odd files, planted links, failing storage, a folder held by another process and
 * read-only folders. Most tests prepare the folder, open a store on it, change values, then
 * compare three things: the values in memory, the file read afresh, and the log lines. Opening the
 * store loads the file and settles whether changes can be saved, so logs are cleared just before
 * it. The default-store tests also change environment variables and static settings, which outlive
 * a test and so have to be put back.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <optional>
#include "StoreFixture.h"
#include "engine/io/DataFolder.h"
#include "engine/io/KeyValueStore.h"
#include "support/OtherInstance.h"

namespace kite::test {
namespace {

namespace fs = std::filesystem;

// Runs fn as an ordinary user: root reads a file of mode 000 all the same.
void withoutRoot(const std::function<void()>& fn) {
    // Only the effective user is switched, so the process keeps the right to become root again. A
    // fatal assertion inside fn returns from fn alone, and the switch back below still runs. If
    // the first switch fails, fn is not run at all.
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::seteuid(65534), 0);
    }
    fn();
    if (root) {
        ASSERT_EQ(::seteuid(0), 0);
    }
}

using StoreSafetyTest = StoreFixture;

TEST_F(StoreSafetyTest, AFileThatIsNoProfileIsSetAsideAndOneThatCannotBeReadIsLeftAlone) {
    const std::string good = R"({"coinNum": 5})";
    // One thing that can stand where the profile belongs. The oversized row is the limit's worth
    // of spaces followed by {}: two bytes too long but otherwise valid JSON, so size is the one
    // reason to turn it down.
    struct Case {
        const char* name;
        std::function<void(const std::string& file)> make;
        bool unprivileged;  // loaded as an ordinary user
        const char* logPart;
        bool setAside;      // moved out of the way, and the next change saved
    } cases[] = {
        {"a FIFO", [](const std::string& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); }, false,
         "is not a regular file; kept it as", true},
        {"a link to /dev/zero", [](const std::string& f) { fs::create_symlink("/dev/zero", f); }, false,
         "is not a regular file; kept it as", true},
        {"a folder", [](const std::string& f) { fs::create_directory(f); }, false,
         "is not a regular file; kept it as", true},
        {"larger than a profile can be",
         [](const std::string& f) { std::ofstream(f) << std::string(KeyValueStore::kMaxFileBytes, ' ') << "{}"; },
         false, "is larger than 1048576 bytes; kept it as", true},
        {"a link to itself", [](const std::string& f) { fs::create_symlink(f, f); }, false,
         "cannot be read: Too many levels of symbolic links; it is left as it is", false},
        {"not readable by the player",
         [&good](const std::string& f) {
             // Written first and closed off afterwards; with its rights gone an ordinary user
             // could not fill it.
             std::ofstream(f) << good;
             fs::permissions(f, fs::perms::none);
         },
         true, "cannot be read: Permission denied; it is left as it is", false},
    };
    // The folder is open to the ordinary user, so a write over the file would succeed if tried.
    fs::permissions(dir, fs::perms::all);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from an empty folder, or the files set aside by earlier cases would be
        // counted again.
        for (auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
        c.make(file);
        logged.clear();
        bool saves = true;
        int32_t coins = 0;
        // Opens the store, notes what it loaded, then changes a value twice. The second change
        // shows whether a store that cannot save repeats its complaint.
        auto load = [&] {
            KeyValueStore store(file);
            coins = store.getInt("coinNum", 200);
            store.setInt("coinNum", 9);
            store.setInt("coinNum", 10);
            saves = store.savesChanges();
            EXPECT_EQ(store.getInt("coinNum", 0), 10);  // kept in memory either way
        };
        // Only the store's own work runs as the ordinary user; preparing the file and checking the
        // outcome do not.
        if (c.unprivileged) withoutRoot(load);
        else load();
        // 200 is the fallback passed to getInt, so nothing was taken from the file, not even the 5
        // in the unreadable one.
        EXPECT_EQ(coins, 200);
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find(c.logPart), std::string::npos) << logged[0];
        EXPECT_EQ(saves, c.setAside);
        if (c.setAside) {
            EXPECT_EQ(namesStartingWith("profile.json.corrupt-").size(), 1u);
            // A fresh store reads from disk, so 10 here means that the change really reached a new
            // file at the old path.
            EXPECT_EQ(KeyValueStore(file).getInt("coinNum", 0), 10);
        } else {
            EXPECT_TRUE(namesStartingWith("profile.json.corrupt-").empty());
            EXPECT_TRUE(fs::is_symlink(file) || readText(file) == good);
        }
    }
}

TEST_F(StoreSafetyTest, AWriteNeverFollowsALinkPlantedBesideTheProfile) {
    const std::string victim = dir + "/victim.txt";
    std::ofstream(victim) << "precious";
    // Each link has a name a temporary file might plausibly get. Writing through any of them would
    // replace the victim's text.
    for (const char* name : {"profile.json.tmp", "profile.json.tmp-000000", "profile.json.new"})
        fs::create_symlink(victim, dir + "/" + name);
    {
        KeyValueStore store(file);
        for (int i = 0; i < 20; ++i) store.setInt("playTimes", i);
    }
    EXPECT_EQ(readText(victim), "precious");
    EXPECT_EQ(KeyValueStore(file).getInt("playTimes", 0), 19);
    // Reading and writing for the owner and nothing for others. Together with the next check this
    // shows that the profile is a file of its own and not one of the planted links moved into
    // place.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_FALSE(fs::is_symlink(file));
}

TEST_F(StoreSafetyTest, FailingStorageIsToldOnceKeepsTheValuesAndSaysWhenItWorksAgain) {
    // A file where the folder should be: every write fails, whoever runs the test.
    const std::string blocked = dir + "/sub";
    // A path that runs through a regular file cannot be created even by root, unlike a folder that
    // merely lacks write rights.
    std::ofstream(blocked) << "in the way";
    logged.clear();
    KeyValueStore store(blocked + "/profile.json");
    // Known at once: not even the lock can be made there.
    EXPECT_EQ(linesWith("could not save the profile"), 1);
    EXPECT_FALSE(store.savesChanges());
    std::vector<bool> told;
    // Set after the store has already failed, so the five failing changes below are no change of
    // state and the listener stays silent.
    store.setSavingListener([&told](bool saves) { told.push_back(saves); });
    for (int i = 1; i <= 5; ++i) store.setInt("playTimes", i);
    EXPECT_EQ(linesWith("could not save the profile"), 1);
    EXPECT_EQ(logged.size(), 1u);
    EXPECT_FALSE(store.savesChanges());
    EXPECT_EQ(store.saving(), KeyValueStore::Saving::Failing);
    EXPECT_TRUE(told.empty());

    fs::remove(blocked);
    // This one change writes the whole set of values, not just its own: playTimes is 5 on disk
    // afterwards although each of its writes had failed. The store also has to make the folder,
    // since the blocking file was all that stood there.
    store.setBool("isMusic", false);
    EXPECT_EQ(linesWith("is saved again"), 1);
    EXPECT_EQ(logged.size(), 2u);
    EXPECT_TRUE(store.savesChanges());
    EXPECT_EQ(told, std::vector<bool>{true});
    KeyValueStore again(blocked + "/profile.json");
    EXPECT_EQ(again.getInt("playTimes", 0), 5);
    EXPECT_FALSE(again.getBool("isMusic", true));
}

TEST_F(StoreSafetyTest, TheWrittenListenerHearsOfEveryFileChangeAndOfNothingElse) {
    // Each time it is told, the file on disk already holds what was written.
    KeyValueStore store(file);
    std::vector<std::string> seen;
    // Reads the file from inside the callback, so a listener told before the write was finished
    // would record the old text.
    store.setWrittenListener([&] { seen.push_back(readText(file)); });
    store.setInt("playTimes", 3);
    store.setBool("isMusic", false);
    (void)store.getInt("playTimes", 0);
    (void)store.has("coinNum");
    // Two changes, two calls; the two queries in between added none.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NE(seen[0].find("\"playTimes\": 3"), std::string::npos) << seen[0];
    EXPECT_NE(seen[1].find("\"isMusic\": false"), std::string::npos) << seen[1];

    // A damaged file found by a reload is moved aside: a change to the folder too.
    writeFile("{not json");
    // Forgets the earlier calls, so that the single entry below can only come from the reload
    // moving the damaged file.
    seen.clear();
    store.reload();
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(namesStartingWith("profile.json.corrupt-").size(), 1u);

    // A failed write changed nothing: not told.
    const std::string blocked = dir + "/sub";
    std::ofstream(blocked) << "in the way";
    KeyValueStore failing(blocked + "/profile.json");
    int told = 0;
    failing.setWrittenListener([&] { ++told; });
    failing.setInt("playTimes", 1);
    EXPECT_EQ(told, 0);
}

TEST_F(StoreSafetyTest, ASecondProcessOnTheFolderIsToldOnceAndWritesNothing) {
    writeFile(R"({"coinNum": 5})");
    // A separate process that opens the same profile and holds its lock until stop().
    testsupport::OtherInstance holder(file);
    ASSERT_TRUE(holder.started());
    EXPECT_TRUE(holder.savesChanges());
    logged.clear();
    {
        KeyValueStore store(file);
        EXPECT_EQ(store.saving(), KeyValueStore::Saving::InUse);
        EXPECT_EQ(store.getInt("coinNum", 0), 5);  // read, so the player sees their profile
        // Three changes, ending at 52, are accepted in memory. None reaches the disk and no
        // further log line appears.
        for (int i = 0; i < 3; ++i) store.setInt("coinNum", 50 + i);
        EXPECT_EQ(store.getInt("coinNum", 0), 52);
    }
    EXPECT_EQ(linesWith("is in use by another instance of the game"), 1);
    EXPECT_EQ(logged.size(), 1u);
    // Compared as raw text: even rewriting the same values in another layout would be noticed.
    EXPECT_EQ(readText(file), R"({"coinNum": 5})");
    // The holder must be gone before the next store opens, because that store takes the lock over
    // when it is created.
    holder.stop();
    // Once the other one is gone, the folder is free again.
    KeyValueStore store(file);
    store.setInt("coinNum", 6);
    EXPECT_EQ(KeyValueStore(file).getInt("coinNum", 0), 6);
}

TEST_F(StoreSafetyTest, DataFolderCandidatesComeInOrderAndAnUnusableOneIsPassedOver) {
    // One set of inputs and the folders expected, best first. The second row gives the same result
    // as the first, so the trailing slash and the "/x/.." are tidied away. In both rows a home is
    // given and the account's folder is not listed.
    struct Case {
        const char* xdg;
        const char* home;
        const char* account;
        std::vector<std::string> expected;
    } cases[] = {
        {"/x", "/h", "/a", {"/x/app", "/h/.local/share/app"}},
        {"/x/", "/x/../h", "/a", {"/x/app", "/h/.local/share/app"}},
        {"", "", "/a", {"/a/.local/share/app"}},
        {"relative", "", "/a", {"/a/.local/share/app"}},  // never the working folder
        {"", "", "", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DataFolder::candidates("app", c.xdg, c.home, c.account), c.expected) << c.xdg << c.home;

    std::ofstream(dir + "/file") << "x";
    const std::string usable = dir + "/home/.local/share/app";
    // The first candidate lies below a regular file and cannot be made. The second does not exist
    // yet either, but can be created with all its parents, and the description still says why the
    // first was skipped.
    DataFolder chosen = DataFolder::choose({dir + "/file/app", usable});
    EXPECT_EQ(chosen.path, usable);
    EXPECT_TRUE(fs::is_directory(usable));
    EXPECT_NE(chosen.description.find("passed over " + dir + "/file/app: "), std::string::npos) << chosen.description;
    DataFolder none = DataFolder::choose({dir + "/file/app"});
    EXPECT_TRUE(none.path.empty());
    // rfind with position 0 can match only at the start, so this checks how the description
    // begins.
    EXPECT_EQ(none.description.rfind("no usable data folder (" + dir + "/file/app: ", 0), 0u) << none.description;
    EXPECT_EQ(DataFolder::choose({}).description, "no data folder (neither XDG_DATA_HOME nor HOME is set)");
}

// The default store under a data home of the test's own (never the real one).
class DefaultStoreTest : public StoreFixture {
protected:
    // The base goes first because it provides dir. The old value is copied into a string, as the
    // pointer from getenv may not survive setenv, and the optional keeps "unset" apart from "set
    // but empty".
    void SetUp() override {
        StoreFixture::SetUp();
        const char* xdg = std::getenv("XDG_DATA_HOME");
        savedXdg = xdg ? std::optional<std::string>(xdg) : std::nullopt;
        ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
    }
    void TearDown() override {
        // Back to a folder of no consequence before the data home goes.
        KeyValueStore::setDefaultDirectory(dir + "/parked");
        if (savedXdg) ::setenv("XDG_DATA_HOME", savedXdg->c_str(), 1);
        else ::unsetenv("XDG_DATA_HOME");
        // Last, since the steps above still use dir.
        StoreFixture::TearDown();
    }
    std::optional<std::string> savedXdg;
};

TEST_F(DefaultStoreTest, TheApplicationNamesItsFolderAndTheFileIsPreparedUnderTheLock) {
    const fs::path folder = fs::path(dir) / "kitetest";
    fs::create_directories(folder);
    std::ofstream(folder / "data.json") << R"({"coinNum": 77})";
    std::vector<std::string> prepared;
    // The callback receives the full path of the profile, and is expected to be called once for
    // the one store opened below.
    KeyValueStore::setFileName("data.json", [&prepared](const std::string& f) { prepared.push_back(f); });
    logged.clear();
    // The names are set before instance() is asked for, so that the store opens with them; the
    // path checked below is built from both.
    KeyValueStore::setApplicationName("kitetest");
    KeyValueStore::setDefaultDirectory("");
    KeyValueStore& store = KeyValueStore::instance();
    EXPECT_EQ(store.path(), (folder / "data.json").string());
    EXPECT_EQ(store.getInt("coinNum", 0), 77);
    EXPECT_EQ(linesWith("the profile lives in " + folder.string()), 1);
    EXPECT_EQ(prepared, std::vector<std::string>{(folder / "data.json").string()});
    EXPECT_TRUE(store.savesChanges());
    // The file name is a static setting and not part of the fixture, so it is put back for the
    // tests that follow.
    KeyValueStore::setFileName("profile.json");
}

TEST_F(DefaultStoreTest, WithNoUsableDataFolderTheProfileIsKeptInMemoryAndSaysSo) {
    // A regular file, used below as both the data home and the home, so no application folder can
    // be made under either.
    std::ofstream(dir + "/blocked") << "x";
    ::setenv("XDG_DATA_HOME", (dir + "/blocked").c_str(), 1);
    const char* home = std::getenv("HOME");
    // Copied before HOME is overwritten, since the pointer from getenv may then no longer hold the
    // old text.
    const std::string savedHome = home ? home : "";
    ::setenv("HOME", (dir + "/blocked").c_str(), 1);
    logged.clear();
    KeyValueStore::setFileName("profile.json");
    KeyValueStore::setApplicationName("kitetest");
    KeyValueStore::setDefaultDirectory("");
    KeyValueStore& store = KeyValueStore::instance();
    // Put back as soon as the store has chosen its folder, and before the first fatal assertion,
    // which would leave the test early.
    if (home) ::setenv("HOME", savedHome.c_str(), 1);
    else ::unsetenv("HOME");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("no usable data folder (" + dir + "/blocked/kitetest: "), std::string::npos)
        << logged[0];
    EXPECT_NE(logged[0].find("kept in memory only"), std::string::npos);
    EXPECT_TRUE(store.path().empty());
    EXPECT_EQ(store.saving(), KeyValueStore::Saving::NoFolder);
    // With no folder a change still counts for this run, and it adds nothing to the single line
    // logged at the start.
    store.setInt("coinNum", 3);
    EXPECT_EQ(store.getInt("coinNum", 0), 3);
    EXPECT_EQ(logged.size(), 1u);
}

} // namespace
} // namespace kite::test

namespace kite::test {
namespace {

TEST_F(DefaultStoreTest, AReadOnlyDataFolderHoldingAProfileIsReadAndNotReplacedByAnother) {
    // The same read-only folder with and without a profile in it: the presence of the file alone
    // decides whether the store stays there or moves on to the next folder.
    struct Case {
        const char* name;
        bool holdsProfile;
    } cases[] = {{"holding a profile", true}, {"holding none", false}};
    fs::permissions(dir, fs::perms::all);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets folders of its own, so the profile of the first cannot be found by the
        // second.
        const fs::path xdg = fs::path(dir) / (std::string("xdg-") + (c.holdsProfile ? "a" : "b"));
        const fs::path home = fs::path(dir) / (std::string("home-") + (c.holdsProfile ? "a" : "b"));
        fs::create_directories(xdg / "kitetest");
        fs::create_directories(home);
        // Open to the ordinary user, who has to create .local/share below it in the second case.
        fs::permissions(home, fs::perms::all);
        if (c.holdsProfile) std::ofstream(xdg / "kitetest" / "profile.json") << R"({"coinNum": 900})";
        // Reading and entering for everyone, writing for no one. This comes after the profile is
        // put in place, as nothing can be added to the folder by an ordinary user from here on.
        fs::permissions(xdg / "kitetest", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
        // The file itself may be written by anyone, so it is the folder's rights alone that stand
        // in the way of saving.
        if (c.holdsProfile) fs::permissions(xdg / "kitetest" / "profile.json", fs::perms::all);
        ::setenv("XDG_DATA_HOME", xdg.c_str(), 1);
        const char* h = std::getenv("HOME");
        const std::string savedHome = h ? h : "";
        ::setenv("HOME", home.c_str(), 1);
        // Root would pass over the folder's missing write right, and both cases would then look
        // writable.
        withoutRoot([&] {
            logged.clear();
            KeyValueStore::setFileName("profile.json");
            KeyValueStore::setApplicationName(c.holdsProfile ? "kitetest" : "kitetest");
            // Moves the default store to another folder first, so that it is not still open on an
            // earlier one when the choice is made anew.
            KeyValueStore::setDefaultDirectory(dir + "/parked-" + c.name);
            KeyValueStore::setDefaultDirectory("");
            KeyValueStore& store = KeyValueStore::instance();
            // The profile with 900 coins is used though it cannot be saved. Passing it over would
            // start a second profile elsewhere and leave the player's own out of sight.
            if (c.holdsProfile) {
                EXPECT_EQ(store.path(), (xdg / "kitetest" / "profile.json").string());
                EXPECT_EQ(store.getInt("coinNum", 0), 900);
                EXPECT_FALSE(store.savesChanges());
                EXPECT_EQ(linesWith("the profile lives in " + (xdg / "kitetest").string() +
                                    " (it cannot be written"), 1);
            } else {
                // Nothing to split: the next folder, and a word of why.
                EXPECT_EQ(store.path(), (home / ".local/share/kitetest/profile.json").string());
                EXPECT_TRUE(store.savesChanges());
                EXPECT_EQ(linesWith("the profile lives in " + (home / ".local/share/kitetest").string() +
                                    " (passed over " + (xdg / "kitetest").string()), 1);
            }
            // Leaves the folder while HOME and the data home still have the values of this case,
            // before they and the rights are changed back.
            KeyValueStore::setDefaultDirectory(dir + "/parked-" + c.name);
        });
        if (h) ::setenv("HOME", savedHome.c_str(), 1);
        else ::unsetenv("HOME");
        ::setenv("XDG_DATA_HOME", dir.c_str(), 1);
        // Gives the write right back, without which an ordinary user could not remove the folder's
        // contents afterwards.
        fs::permissions(xdg / "kitetest", fs::perms::all);
    }
}

TEST_F(StoreSafetyTest, FoldersMadeForTheStoreArePrivateWhateverTheUmask) {
    // With a mask of 0 no bits are taken from the mode asked for, so the rights seen below are
    // those the code itself requests. The mask belongs to the whole process, so it is restored
    // before the assertions, one of which could end the test early.
    const mode_t before = ::umask(0);
    const std::string deep = dir + "/a/b";
    {
        KeyValueStore store(deep + "/profile.json");
        store.setInt("coinNum", 1);
    }
    const DataFolder chosen = DataFolder::choose({dir + "/x/y"});
    ::umask(before);
    // Parents made along the way are checked as well as the last folder: "a" and "x" must be as
    // private as "a/b" and "x/y".
    for (const std::string& folder : {dir + "/a", deep, dir + "/x", dir + "/x/y"}) {
        struct stat st {};
        ASSERT_EQ(::stat(folder.c_str(), &st), 0) << folder;
        // 07777 strips the file type and keeps the permission bits with the set-id and sticky
        // ones, so an unexpected special bit would fail too.
        EXPECT_EQ(st.st_mode & 07777, 0700u) << folder;
    }
    struct stat st {};
    ASSERT_EQ(::stat((deep + "/profile.json").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(chosen.path, dir + "/x/y");
}

} // namespace
} // namespace kite::test
