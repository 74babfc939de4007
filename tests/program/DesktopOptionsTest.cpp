// The desktop side of the program: window options, window events in scripts, and the settings
// file that remembers the window between runs.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>
#include <sys/stat.h>
#include "profile/ProfileLocation.h"
#include "engine/base/Log.h"
#include "engine/io/KeyValueStore.h"
#include "program/DesktopSettings.h"
#include "program/InputScript.h"
#include "program/ProgramOptions.h"
#include "support/OtherInstance.h"
#include "support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

// Puts the program's name in front, since the real argument list starts with it, so the tests list
// only the options.
bool parse(std::vector<const char*> args, ProgramOptions& o, std::string& error) {
    args.insert(args.begin(), "brevon");
    return ProgramOptions::parse(static_cast<int>(args.size()), args.data(), o, error);
}

TEST(DesktopOptions, WindowOptionsAreReadAndBadSizesRefused) {
    ProgramOptions o;
    std::string error;
    ASSERT_TRUE(parse({}, o, error)) << error;
    EXPECT_FALSE(o.fullscreen.has_value());
    EXPECT_FALSE(o.windowWidth.has_value());
    EXPECT_FALSE(o.stretch || o.verbose || o.version);

    ASSERT_TRUE(parse({"--fullscreen", "--stretch", "--verbose", "--version"}, o, error)) << error;
    EXPECT_EQ(o.fullscreen, true);
    EXPECT_TRUE(o.stretch && o.verbose && o.version);

    // A window size means a window, even after --fullscreen.
    ASSERT_TRUE(parse({"--fullscreen", "--window", "1280x720"}, o, error)) << error;
    // The later --window sets fullscreen to false and does not merely clear it, so the choice
    // counts as made on the command line.
    EXPECT_EQ(o.fullscreen, false);
    EXPECT_EQ(o.windowWidth, 1280);
    EXPECT_EQ(o.windowHeight, 720);
    ASSERT_TRUE(parse({"--window", "512x288"}, o, error)) << error;  // the smallest
    EXPECT_EQ(o.windowWidth, 512);

    // Covers a missing half, a capital X, a third part, stray letters, a minus sign and an empty
    // value. 511 and 287 are each one below the smallest size accepted above, 512x288.
    for (const char* bad : {"1280", "1280x", "x720", "1280X720", "511x288", "512x287", "20000x720", "12a0x720",
                            "-1280x720", "1280x720x3", ""}) {
        ProgramOptions p;
        EXPECT_FALSE(parse({"--window", bad}, p, error)) << bad;
        // The message has to name the option, so the player can tell which argument was refused.
        EXPECT_NE(error.find("--window"), std::string::npos) << error;
    }
    EXPECT_FALSE(parse({"--window"}, o, error));
    EXPECT_NE(error.find("needs a value"), std::string::npos) << error;

    const std::string usage = ProgramOptions::usage("brevon");
    for (const char* option : {"--fullscreen", "--window WxH", "--stretch", "--verbose", "--version", "window focus-lost"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    // rfind() with position 0 looks only at the start, so this is a prefix test. The next check
    // makes sure that something follows the prefix.
    EXPECT_EQ(ProgramOptions::versionText().rfind("brevon ", 0), 0u);
    EXPECT_GT(ProgramOptions::versionText().size(), std::string("brevon ").size());
}

TEST(DesktopOptions, WindowEventsInScripts) {
    InputScript script;
    std::string error;
    ASSERT_TRUE(InputScript::parse("1 window focus-lost\n2 window focus-gained\n3 window minimise\n4 window restore\n",
                                   "w.txt", script, error))
        << error;
    // In the order of the script's lines. The frames rise from 1 to 4, so sorting by frame leaves
    // that order alone.
    const kite::WindowEvent expected[] = {kite::WindowEvent::FocusLost, kite::WindowEvent::FocusGained,
                                          kite::WindowEvent::Minimised, kite::WindowEvent::Restored};
    ASSERT_EQ(script.events().size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(script.events()[i].kind, InputEvent::Kind::Window);
        EXPECT_EQ(script.events()[i].window, expected[i]);
    }
    // No word, an unknown word, the other spelling of "minimise" and a word too many. All four get
    // the same message, which opens with the script's name and line.
    for (const char* bad : {"1 window\n", "1 window close\n", "1 window minimize\n", "1 window restore now\n"}) {
        EXPECT_FALSE(InputScript::parse(bad, "w.txt", script, error)) << bad;
        EXPECT_EQ(error.rfind("w.txt:1: \"window\" takes", 0), 0u) << error;
    }
}

// Gives each test its own folder and collects the log lines in logs, so a test can check both the
// settings and what was said about them.
class DesktopSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testsupport::makeScratchDir("settings");
        ASSERT_FALSE(dir.empty());
        // Uses the program's own file name, so that the result of pathBeside() can be compared
        // with this path.
        path = (fs::path(dir) / DesktopSettings::kFileName).string();
        // The sink holds a pointer to this fixture, so TearDown() must put the previous one back
        // before the fixture is gone.
        previous = kite::setLogSink([this](const std::string& tag, const std::string& message) {
            logs.push_back(tag + ": " + message);
        });
    }
    void TearDown() override {
        kite::setLogSink(previous);
        testsupport::removeScratchDir(dir);
    }
    // The stream is a temporary, closed when the statement ends, so load() sees the complete text.
    void write(const std::string& text) const { std::ofstream(path, std::ios::binary) << text; }

    std::string dir, path;
    std::vector<std::string> logs;
    kite::LogSink previous;
};

TEST_F(DesktopSettingsTest, SavedSettingsComeBackAndAMissingFileGivesTheDefaults) {
    // A missing file is the normal state of a first start, so it gives the defaults without a log
    // line, unlike a damaged one.
    EXPECT_EQ(DesktopSettings::load(path), DesktopSettings{});
    EXPECT_TRUE(logs.empty());
    DesktopSettings s;
    s.fullscreen = true;
    s.windowWidth = 1600;
    s.windowHeight = 900;
    s.followPointer = true;
    ASSERT_TRUE(s.save(path));
    EXPECT_EQ(DesktopSettings::load(path), s);
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    // A file with some keys keeps the others at their defaults.
    write(R"({"windowWidth": 800, "windowHeight": 600})");
    // Starts from the defaults and changes only the two keys in the file, so the comparison also
    // covers the keys that were left out.
    DesktopSettings partial;
    partial.windowWidth = 800;
    partial.windowHeight = 600;
    EXPECT_EQ(DesktopSettings::load(path), partial);
    EXPECT_TRUE(logs.empty());
}

TEST_F(DesktopSettingsTest, ADamagedFileGivesTheDefaultsAndOneLogLine) {
    // Broken JSON, a list instead of an object, a wrong type for each kind of key and an empty
    // file. One value of the wrong type costs the whole file, whereas a whole number out of range
    // is only brought into range.
    const char* damaged[] = {
        "{ not json",
        "[1, 2]",
        R"({"fullscreen": "yes"})",
        R"({"windowWidth": 1024.5})",
        R"({"followPointer": 3})",
        "",
    };
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        logs.clear();
        write(text);
        EXPECT_EQ(DesktopSettings::load(path), DesktopSettings{});
        // ASSERT and not EXPECT, because the next line reads logs[0].
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_NE(logs[0].find("settings: desktop settings " + path + " are damaged"), std::string::npos) << logs[0];
    }
    // Not a regular file: a FIFO would hang a plain read at every start.
    fs::remove(path);
    // The name had to be free for mkfifo(), hence the removal above. Opening a FIFO for reading
    // waits for a writer, and there is none here, so load() has to look at the kind of file first.
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    logs.clear();
    EXPECT_EQ(DesktopSettings::load(path), DesktopSettings{});
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("not a regular file"), std::string::npos) << logs[0];
}

TEST_F(DesktopSettingsTest, AnOutOfRangeSizeIsReadAsTheNearestValidOneKeepingTheRest) {
    // Each text also sets both flags, to show that a size brought into range leaves the other keys
    // alone. The limits are 512 to 16384 for the width and 288 for the smallest height. 4294968296
    // is 2^32 + 1000 and -4294966296 is 1000 - 2^32, so cut to 32 bits both would turn into a
    // believable 1000. They must end at 16384 and 512 instead.
    struct Case {
        const char* text;
        int width, height;
    } cases[] = {
        {R"({"fullscreen": true, "followPointer": true, "windowWidth": 100, "windowHeight": 600})", 512, 600},
        {R"({"fullscreen": true, "followPointer": true, "windowWidth": 1024, "windowHeight": 99999})", 1024, 16384},
        // Beyond int: not wrapped round to a size that looks valid.
        {R"({"fullscreen": true, "followPointer": true, "windowWidth": 4294968296, "windowHeight": 700})", 16384, 700},
        {R"({"fullscreen": true, "followPointer": true, "windowWidth": -4294966296, "windowHeight": -5})", 512, 288},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        logs.clear();
        write(c.text);
        const DesktopSettings s = DesktopSettings::load(path);
        EXPECT_EQ(s.windowWidth, c.width);
        EXPECT_EQ(s.windowHeight, c.height);
        EXPECT_TRUE(s.fullscreen);
        EXPECT_TRUE(s.followPointer);
        // The number of lines is left open, since in the last case both the width and the height
        // are out of range.
        ASSERT_FALSE(logs.empty());
        EXPECT_NE(logs[0].find("is out of range"), std::string::npos) << logs[0];
    }
    // Never stored below the minimum, whatever the window was left at.
    DesktopSettings small;
    small.windowWidth = 300;
    small.windowHeight = 100;
    ASSERT_TRUE(small.save(path));
    logs.clear();
    const DesktopSettings back = DesktopSettings::load(path);
    EXPECT_EQ(back.windowWidth, 512);
    EXPECT_EQ(back.windowHeight, 288);
    // An empty log shows that save() did the correcting: had 300x100 reached the file, load()
    // would have reported it.
    EXPECT_TRUE(logs.empty());
}

// The file sits beside the profile's; with no profile folder there is none, and while another
// running instance owns the folder this one reads the file but must not write it.
TEST_F(DesktopSettingsTest, ItIsWrittenOnlyWhereTheProfileIsThisInstancesToWrite) {
    // The profile and the settings share the folder, so the profile's lock also decides who may
    // write the settings.
    const std::string profileFile = (fs::path(dir) / ProfileLocation::kFileName).string();
    kite::KeyValueStore inMemory("");
    EXPECT_EQ(DesktopSettings::pathBeside(inMemory), "");
    EXPECT_FALSE(DesktopSettings::mayWriteBeside(inMemory));
    EXPECT_EQ(DesktopSettings::load(""), DesktopSettings{});

    testsupport::OtherInstance other(profileFile);
    ASSERT_TRUE(other.started());
    {
        // The inner block closes this store before the next one opens the same profile, so the two
        // never compete for the lock.
        kite::KeyValueStore second(profileFile);
        EXPECT_EQ(DesktopSettings::pathBeside(second), path);
        EXPECT_FALSE(DesktopSettings::mayWriteBeside(second));
    }
    other.stop();
    // Opened after the other process has stopped, so this store gets the lock and the settings may
    // be written.
    kite::KeyValueStore only(profileFile);
    EXPECT_EQ(DesktopSettings::pathBeside(only), path);
    EXPECT_TRUE(DesktopSettings::mayWriteBeside(only));
}

// "Follow the pointer" comes from the command line, else from the file (window runs only), and
// what the run ends with is what is remembered, beside how the window was left.
TEST(DesktopSettingsRun, FollowPointerIsChosenAtStartAndRememberedAtTheEnd) {
    // The option has three states, and only an unset one lets the remembered value count. A
    // remembered "on" is ignored in a headless run, while an option given outright holds there
    // too: unset, on, headless gives false, but on, off, headless gives true.
    struct Case {
        std::optional<bool> option;
        bool remembered, headless, expected;
    } cases[] = {
        {std::nullopt, false, false, false}, {std::nullopt, true, false, true},
        {true, false, false, true},          {false, true, false, false},
        {std::nullopt, true, true, false},   {true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "option " << (c.option ? (*c.option ? "on" : "off") : "unset")
                                        << ", remembered " << c.remembered << ", headless " << c.headless);
        ProgramOptions options;
        options.followPointer = c.option;
        options.headless = c.headless;
        DesktopSettings settings;
        settings.followPointer = c.remembered;
        EXPECT_EQ(settings.followPointerFor(options), c.expected);
    }

    DesktopSettings before;
    before.windowWidth = 800;
    before.windowHeight = 600;
    // afterRun() returns new settings and leaves the old ones as they were, so the program can
    // compare the two and skip a needless write.
    const DesktopSettings after = before.afterRun(kite::WindowState{1280, 720, true}, true);
    EXPECT_EQ(after.windowWidth, 1280);
    EXPECT_EQ(after.windowHeight, 720);
    EXPECT_TRUE(after.fullscreen);
    EXPECT_TRUE(after.followPointer);
    // A run that had no window keeps the remembered size; turning the pointer off is remembered.
    const DesktopSettings off = after.afterRun(kite::WindowState{}, false);
    EXPECT_EQ(off.windowWidth, 1280);
    EXPECT_EQ(off.windowHeight, 720);
    EXPECT_FALSE(off.fullscreen);
    EXPECT_FALSE(off.followPointer);
    // Nothing changed: the same settings (the program then leaves the file alone).
    EXPECT_EQ(off.afterRun(kite::WindowState{1280, 720, false}, false), off);
}

TEST_F(DesktopSettingsTest, ALinkPlantedAtTheOldTemporaryNameIsNotWrittenThrough) {
    const std::string victim = (fs::path(dir) / "victim").string();
    { std::ofstream(victim) << "keep me"; }
    // Opening this name for writing in the plain way would follow the link and empty the victim
    // file. The save must succeed all the same, without going through the link.
    fs::create_symlink(victim, path + ".tmp");
    DesktopSettings s;
    s.windowWidth = 1600;
    ASSERT_TRUE(s.save(path));
    std::ifstream in(victim);
    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "keep me");
    EXPECT_EQ(DesktopSettings::load(path).windowWidth, 1600);
    // The settings must end up as a file of their own. If the link had been renamed into place,
    // path would now be a link to the victim.
    EXPECT_FALSE(fs::is_symlink(path));
}

TEST_F(DesktopSettingsTest, AFileThatCannotBeWrittenIsReported) {
    DesktopSettings s;
    // A folder in the way of the file.
    fs::create_directories(path);
    EXPECT_FALSE(s.save(path));
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("cannot be"), std::string::npos) << logs[0];
}

} // namespace
