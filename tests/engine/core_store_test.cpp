/*
 * Tests a JSON-backed key/value store and a resource lookup against real files on disk. The
 * fixture gives the running test an empty folder of its own, and the store tests compare what the
 * store returns with what profile.json holds. A second KeyValueStore on the same path plays the
 * part of a restart, since it can learn the values only from the file. Where log lines are
 * counted, the captured log is cleared just before the step in question.
 */
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include "core_fixture.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/Resources.h"

namespace kite::test {
namespace {

namespace fs = std::filesystem;

class StoreTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        dir = fs::path(BREVON_BINARY_DIR) / "core-test-tmp" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Clears what an interrupted earlier run may have left; a folder that does not exist is no
        // error here.
        fs::remove_all(dir);
        fs::create_directories(dir);
        file = (dir / "profile.json").string();
    }
    void TearDown() override {
        fs::remove_all(dir);
        CoreTest::TearDown();
    }
    std::string readFile() const {
        std::ifstream in(file);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // store opens the file. Existing content is replaced.
    void writeFile(const std::string& text) const { std::ofstream(file) << text; }
    // The folder's files but the lock, which stays while a store is open.
    std::vector<fs::path> filesInDir() const {
        std::vector<fs::path> out;
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().filename() != "profile.json.lock") out.push_back(e.path().filename());
        // Directory iteration has no defined order; the tests compare whole lists and index into
        // them.
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path dir;
    std::string file;
};

TEST_F(StoreTest, MissingKeysGiveTheCallersDefault) {
    KeyValueStore store(file);
    // Asked with both defaults, so a fixed answer would fail one of the two.
    EXPECT_TRUE(store.getBool("isMusic", true));
    EXPECT_FALSE(store.getBool("isMusic", false));
    EXPECT_EQ(store.getInt("coinNum", 200), 200);
    EXPECT_FALSE(store.has("coinNum"));
    EXPECT_FALSE(fs::exists(file));  // reading creates nothing
}

TEST_F(StoreTest, EveryWriteIsOnDiskAtOnceAndARestartReadsIt) {
    {
        KeyValueStore store(file);
        store.setBool("isMusic", false);
        // Compared as parsed JSON, so spacing and key order in the file do not matter.
        EXPECT_EQ(nlohmann::json::parse(readFile()), nlohmann::json::parse(R"({"isMusic": false})"));
        store.setInt("coinNum", -12);
        store.setInt("big", 2147483647);
        EXPECT_EQ(nlohmann::json::parse(readFile()),
                  nlohmann::json::parse(R"({"isMusic": false, "coinNum": -12, "big": 2147483647})"));
        EXPECT_EQ(filesInDir(), (std::vector<fs::path>{"profile.json"}));  // no temp file left
    }
    KeyValueStore again(file);
    EXPECT_FALSE(again.getBool("isMusic", true));
    EXPECT_EQ(again.getInt("coinNum", 200), -12);
    EXPECT_EQ(again.getInt("big", 0), 2147483647);
    // A key read with the other type falls back to the default.
    EXPECT_EQ(again.getInt("isMusic", 5), 5);
}

TEST_F(StoreTest, CorruptFileIsKeptAsideAndDefaultsUsed) {
    // The first text does not parse at all; the other three are valid JSON whose top level is not
    // an object.
    struct Case {
        const char* name;
        const char* text;
    } cases[] = {
        {"truncated", R"({"coinNum": 12, "isMu)"},
        {"not an object", "[1, 2]"},
        {"a list of pairs", R"([["coinNum", 12]])"},
        {"a number", "12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one folder, and the copy kept in the previous round would upset the file
        // count below.
        for (auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
        writeFile(c.text);
        logged.clear();
        KeyValueStore store(file);
        EXPECT_EQ(store.getInt("coinNum", 200), 200);
        // The bad file is moved away, not copied: its old name stays free until the next write.
        EXPECT_FALSE(fs::exists(file));
        auto files = filesInDir();
        ASSERT_EQ(files.size(), 1u);
        // With start position 0, rfind can match only at the beginning, so this is a prefix test
        // that leaves the suffix open.
        EXPECT_EQ(files[0].string().rfind("profile.json.corrupt-", 0), 0u);
        std::ifstream in(dir / files[0]);
        std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(kept, c.text);
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find("corrupt-"), std::string::npos);
        // The next write starts a fresh, valid file.
        store.setInt("coinNum", 3);
        // The first store is still open here, so the 3 has to come from disk and not from its
        // memory.
        EXPECT_EQ(KeyValueStore(file).getInt("coinNum", 0), 3);
    }
}

TEST_F(StoreTest, ValuesTheStoreCannotHoldAreNotedAndTheRestKept) {
    KeyValueStore::Values values;
    std::vector<std::string> notes;
    std::string problem;
    // Parsing succeeds although five of the seven entries get a note. Whole numbers out of range
    // are clamped and kept: 4294967296 becomes 2147483647, where cutting it to 32 bits would give
    // 0. Other types are dropped without conversion, even "12". Notes follow key order, not the
    // order in the text.
    ASSERT_TRUE(KeyValueStore::parse(
        R"({"a": true, "big": 4294967296, "low": -9999999999, "s": "12", "f": 1.5, "n": null, "k": 7})", values,
        notes, problem));
    EXPECT_EQ(values, (KeyValueStore::Values{{"a", true}, {"big", int32_t{2147483647}}, {"low", INT32_MIN}, {"k", int32_t{7}}}));
    EXPECT_EQ(notes, (std::vector<std::string>{"big (too large, now 2147483647)", "f (not a whole number, dropped)",
                                               "low (out of range, now -2147483648)", "n (null, dropped)",
                                               "s (a string, dropped)"}));
    // Mending keeps the file as it was beside the new one and says so once.
    writeFile(R"({"coinNum": "12", "k": 7})");
    KeyValueStore store(file);
    EXPECT_EQ(store.getInt("k", 0), 7);
    EXPECT_FALSE(store.has("coinNum"));
    logged.clear();
    store.mend({{"coinNum", 200}}, {});
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("mended coinNum (a string, dropped); the original is kept as"), std::string::npos)
        << logged[0];
    EXPECT_EQ(KeyValueStore(file).getInt("coinNum", 0), 200);
    auto files = filesInDir();
    // "profile.json" is a prefix of the copy's name and sorts first, so files[1] is the kept
    // original.
    ASSERT_EQ(files.size(), 2u);
    std::ifstream in(dir / files[1]);
    EXPECT_EQ(files[1].string().rfind("profile.json.mended-", 0), 0u);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
              R"({"coinNum": "12", "k": 7})");
    // Nothing left to mend: no second copy, no line.
    logged.clear();
    store.mend({}, {});
    EXPECT_TRUE(logged.empty());
    EXPECT_EQ(filesInDir().size(), 2u);
}

TEST_F(StoreTest, DefaultInstanceLivesInTheChosenDirectory) {
    KeyValueStore::setFileName("profile.json");
    KeyValueStore::setDefaultDirectory(dir.string());
    KeyValueStore& s = KeyValueStore::instance();
    EXPECT_EQ(s.path(), file);
    s.setInt("playTimes", 4);
    EXPECT_EQ(KeyValueStore(file).getInt("playTimes", 0), 4);
    // Re-pointing keeps the same object (others hold references to it).
    fs::path other = dir / "other";
    // The test never creates this folder; the write below must do so.
    KeyValueStore::setDefaultDirectory(other.string());
    EXPECT_EQ(&KeyValueStore::instance(), &s);
    EXPECT_EQ(s.getInt("playTimes", 0), 0);
    s.setInt("playTimes", 9);
    EXPECT_TRUE(fs::exists(other / "profile.json"));
    KeyValueStore::setDefaultDirectory(dir.string());
    // Reads 4 again, not 9: switching folders reloads the values from that folder's file.
    EXPECT_EQ(s.getInt("playTimes", 0), 4);
}

TEST_F(StoreTest, ResourcesFindBareNamesInSearchOrderAndRefuseOthers) {
    fs::create_directories(dir / "image");
    fs::create_directories(dir / "ui");
    std::ofstream(dir / "ui" / "a.txt") << "from ui";
    std::ofstream(dir / "image" / "a.txt") << "from image";
    std::ofstream(dir / "secret.txt") << "outside";
    Resources r;
    r.setRoot(dir.string());
    // "audio" does not exist on disk, so a search folder that is absent is passed over.
    r.setSearchPaths({"audio", "image", "ui"});
    EXPECT_EQ(r.readText("a.txt").value_or(""), "from image");
    r.setSearchPaths({"ui", "image"});
    EXPECT_EQ(r.readText("a.txt").value_or(""), "from ui");
    EXPECT_FALSE(r.fullPathFor("missing.png").has_value());
    // A name that is merely not found logs nothing, unlike a refused one.
    EXPECT_TRUE(logged.empty());
    // Some of these lead to real files, such as ui/a.txt from the root or ../secret.txt from a
    // search folder, so the refusal rests on the name and not on a missing file.
    for (const char* bad : {"ui/a.txt", "..", ".", "/etc/passwd", "", "..\\secret.txt", "../secret.txt"}) {
        SCOPED_TRACE(bad);
        logged.clear();
        EXPECT_FALSE(Resources::isBareName(bad));
        EXPECT_FALSE(r.readText(bad).has_value());
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find("refused"), std::string::npos);
    }
    // The explicit length keeps the zero byte in the string; without it the name would end at "a"
    // and pass.
    EXPECT_FALSE(Resources::isBareName(std::string("a\0b", 3)));
    EXPECT_TRUE(Resources::isBareName("..a.png"));
}

} // namespace
} // namespace kite::test
