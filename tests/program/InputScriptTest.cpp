/*
 * Checks the two text inputs of the program: the input script, which lists events by frame, and
 * the command line. For scripts, the tests follow the text through InputScript::parse() into the
 * sorted event list, and check that a bad line gives a message with its place and no events.
 * InputScript::load() is tried on paths that are not regular files. For ProgramOptions they check
 * each value read, the defaults, and the exact rules on what counts as a value. Both parsers
 * return false on bad input and put the reason in the error string.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <fstream>
#include <string>
#include <vector>
#include "support/ScratchDir.h"
#include "program/InputScript.h"
#include "program/ProgramOptions.h"

namespace {

using Kind = InputEvent::Kind;

TEST(InputScript, ParsesEveryEventKindWithCommentsAndBlankLines) {
    // The lines are out of frame order on purpose, and the text mixes in leading spaces, a
    // trailing comment and one Windows line ending.
    const std::string text =
        "# a match start\n"
        "\n"
        "10 down 512 288\n"
        "11 move 530.5 -2 3   # finger 3\n"
        "12 up 530.5 -2 3\n"
        "   20 key back\n"
        "30 host pause\n"
        "31 host resume\n"
        "5 answer exit yes\n"
        "6 answer exit no\r\n";
    InputScript script;
    std::string error;
    ASSERT_TRUE(InputScript::parse(text, "s.txt", script, error)) << error;
    const auto& e = script.events();
    ASSERT_EQ(e.size(), 8u);
    // Ordered by frame; the answers (frames 5, 6) come first.
    EXPECT_EQ(e[0].kind, Kind::AnswerExit);
    EXPECT_TRUE(e[0].yes);
    // The line is the place in the text, with comments and blank lines counted. This event comes
    // first after sorting, but it stands on the ninth line.
    EXPECT_EQ(e[0].line, 9);
    // From the line that ends in "\r\n": the carriage return must not become part of the word
    // "no".
    EXPECT_FALSE(e[1].yes);
    EXPECT_EQ(e[2].kind, Kind::Down);
    EXPECT_EQ(e[2].frame, 10u);
    EXPECT_EQ(e[2].point, kite::Vec2(512.f, 288.f));
    // The script gave no finger here, so the event gets 0.
    EXPECT_EQ(e[2].touchId, 0);
    EXPECT_EQ(e[3].kind, Kind::Move);
    // Coordinates may have a fraction and may lie outside the screen. 530.5 is exact in a float,
    // so comparing for equality is sound.
    EXPECT_EQ(e[3].point, kite::Vec2(530.5f, -2.f));
    EXPECT_EQ(e[3].touchId, 3);
    EXPECT_EQ(e[4].kind, Kind::Up);
    EXPECT_EQ(e[5].kind, Kind::KeyBack);
    EXPECT_EQ(e[6].kind, Kind::HostPause);
    EXPECT_EQ(e[7].kind, Kind::HostResume);
}

TEST(InputScript, ParsesTheKeyboardMouseAndPadEvents) {
    // The pad is used from frame 5 on without a "pad plug" before it. Using a pad counts as having
    // one, which is why "pad unplug" on frame 8 is accepted.
    const std::string text =
        "1 key down left\n"
        "2 key up space\n"
        "3 pointer 100.5 -20\n"
        "4 wheel 0 -2.5\n"
        "5 pad axis -1 0.25\n"
        "6 pad down start\n"
        "7 pad up lb\n"
        "8 pad unplug\n"
        "9 pad plug\n";
    InputScript script;
    std::string error;
    ASSERT_TRUE(InputScript::parse(text, "s.txt", script, error)) << error;
    const auto& e = script.events();
    ASSERT_EQ(e.size(), 9u);
    EXPECT_EQ(e[0].kind, Kind::Key);
    EXPECT_EQ(e[0].key, kite::KeyCode::Left);
    // Press and release share one kind of event, and pressed tells them apart. Pad buttons work
    // the same way.
    EXPECT_TRUE(e[0].pressed);
    EXPECT_EQ(e[1].key, kite::KeyCode::Space);
    EXPECT_FALSE(e[1].pressed);
    EXPECT_EQ(e[2].kind, Kind::Pointer);
    EXPECT_EQ(e[2].point, kite::Vec2(100.5f, -20.f));
    EXPECT_EQ(e[3].kind, Kind::Wheel);
    // The wheel's notches travel in point, as do the positions of the pad's stick below, so the
    // meaning of point depends on kind.
    EXPECT_EQ(e[3].point, kite::Vec2(0.f, -2.5f));
    EXPECT_EQ(e[4].kind, Kind::PadAxis);
    EXPECT_EQ(e[4].point, kite::Vec2(-1.f, 0.25f));
    EXPECT_EQ(e[5].kind, Kind::PadButton);
    EXPECT_EQ(e[5].padButton, kite::PadButton::Start);
    EXPECT_TRUE(e[5].pressed);
    EXPECT_EQ(e[6].padButton, kite::PadButton::LeftShoulder);
    EXPECT_FALSE(e[6].pressed);
    EXPECT_EQ(e[7].kind, Kind::PadPlug);
    // Plugging and unplugging are one kind as well: pressed is false for "unplug" and true for
    // "plug".
    EXPECT_FALSE(e[7].pressed);
    EXPECT_TRUE(e[8].pressed);
}

TEST(InputScript, EventsOfOneFrameKeepTheirOrder) {
    InputScript script;
    std::string error;
    // Each frame has two lines that are not next to each other. A sort that did not keep equal
    // frames in order could put "move" before "down" on frame 2, or "down" before "up" on frame 4.
    ASSERT_TRUE(InputScript::parse("4 up 1 1\n2 down 1 1\n4 down 5 5\n2 move 2 2\n", "s", script, error));
    const auto& e = script.events();
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[0].kind, Kind::Down);
    EXPECT_EQ(e[1].kind, Kind::Move);
    EXPECT_EQ(e[2].kind, Kind::Up);
    EXPECT_EQ(e[3].kind, Kind::Down);
}

TEST(InputScript, BadLinesAreReportedWithTheirLineNumber) {
    // The text is a std::string because two cases hold a NUL byte, where a plain C string would
    // end. The error is only the start of the expected message, so long lists of names need not be
    // repeated here.
    struct Case { std::string text; const char* error; };
    const Case cases[] = {
        {"1 down 5 5\nx down 1 1\n", "s.txt:2: \"x\" is not a frame number"},
        {"-1 down 1 1\n", "s.txt:1: \"-1\" is not a frame number"},
        {"99999999999 key back\n", "s.txt:1: \"99999999999\" is not a frame number"},
        {"3\n", "s.txt:1: an event is missing"},
        {"3 jump\n", "s.txt:1: unknown event \"jump\""},
        {"3 down 1\n", "s.txt:1: \"down\" takes X Y [ID]"},
        {"3 down 1 2 3 4\n", "s.txt:1: \"down\" takes X Y [ID]"},
        {"3 move 1 nan\n", "s.txt:1: \"move\": X and Y must be finite"},
        {"3 move 1 inf\n", "s.txt:1: \"move\": X and Y must be finite"},
        {"3 move 1 2x\n", "s.txt:1: \"move\": X and Y must be finite"},
        {"3 up 1 2 -1\n", "s.txt:1: \"up\": ID must be a whole number"},
        {"3 up 1 2 99999\n", "s.txt:1: \"up\": ID must be a whole number"},
        {"3 key enter\n", "s.txt:1: \"key\" takes \"back\""},
        {"3 key back now\n", "s.txt:1: \"key\" takes \"back\""},
        {"3 host stop\n", "s.txt:1: \"host\" takes"},
        {"3 answer exit maybe\n", "s.txt:1: \"answer\" takes"},
        {"3 answer quit yes\n", "s.txt:1: \"answer\" takes"},
        {std::string("1 down 5 5\n2 do\0wn 1 1\n", 24), "s.txt:2: a NUL byte is not text"},
        {std::string("1 key back # \0\n", 15), "s.txt:1: a NUL byte is not text"},
        {"3 key down\n", "s.txt:1: \"key\" takes \"back\", or \"down NAME\""},
        {"3 key press a\n", "s.txt:1: \"key\" takes \"back\", or \"down NAME\""},
        {"3 key down Left\n", "s.txt:1: \"key\": unknown key \"Left\" (escape, enter"},
        {"3 key up ctrl\n", "s.txt:1: \"key\": unknown key \"ctrl\""},
        {"3 pointer 1\n", "s.txt:1: \"pointer\" takes X Y"},
        {"3 pointer 1 nan\n", "s.txt:1: \"pointer\" takes X Y"},
        {"3 wheel 0 101\n", "s.txt:1: \"wheel\": at most 100 notches"},
        {"3 wheel 0\n", "s.txt:1: \"wheel\" takes DX DY"},
        {"3 pad axis 0 1.5\n", "s.txt:1: \"pad axis\" takes X Y, each from -1 to 1"},
        {"3 pad axis 0\n", "s.txt:1: \"pad axis\" takes X Y"},
        {"3 pad down z\n", "s.txt:1: \"pad down\" takes a button (a, b, x, y"},
        {"3 pad up\n", "s.txt:1: \"pad up\" takes a button"},
        {"3 pad\n", "s.txt:1: \"pad\" takes \"axis X Y\""},
        {"3 pad plug now\n", "s.txt:1: \"pad\" takes \"axis X Y\""},
        {"+3 key back\n", "s.txt:1: \"+3\" is not a frame number"},
        {"3 up 1 2 +1\n", "s.txt:1: \"up\": ID must be a whole number"},
        // Checked in the order of the frames, whatever the order of the lines.
        {"3 key back\n5 pad unplug\n", "s.txt:2: \"pad unplug\" with no pad plugged in"},
        {"9 pad plug\n5 pad unplug\n", "s.txt:2: \"pad unplug\" with no pad plugged in"},
        {"1 pad down a\n2 pad unplug\n3 pad unplug\n", "s.txt:3: \"pad unplug\" with no pad plugged in"},
    };
    for (const Case& c : cases) {
        InputScript script;
        std::string error;
        EXPECT_FALSE(InputScript::parse(c.text, "s.txt", script, error)) << c.text;
        // True only if the message begins with the expected text, so the script's name and the
        // line number are checked too.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << "got: " << error;
        EXPECT_TRUE(script.events().empty());
    }
}

TEST(InputScript, OnlyARegularFileOfBoundedSizeIsRead) {
    std::string dir = testsupport::makeScratchDir("script");
    ASSERT_FALSE(dir.empty());
    // No process ever writes to this FIFO, so a load() that simply opened it would wait for ever.
    ASSERT_EQ(::mkfifo((dir + "/fifo").c_str(), 0600), 0);
    // /dev/zero never ends, so reading it whole would never finish. The folder and the FIFO must
    // be refused by their kind as well, before any attempt to read them.
    struct Case { std::string path; std::string error; } cases[] = {
        {"/nonexistent/script.txt", "/nonexistent/script.txt: does not exist"},
        {dir, dir + ": is not a regular file"},
        {"/dev/zero", "/dev/zero: is not a regular file"},
        {dir + "/fifo", dir + "/fifo: is not a regular file"},
    };
    for (const Case& c : cases) {
        InputScript script;
        std::string error;
        EXPECT_FALSE(InputScript::load(c.path, script, error));
        // Compared in full here, unlike the parse errors above: these messages have the path in
        // front and no line number.
        EXPECT_EQ(error, c.error);
    }
    // The stream closes at the end of the statement, so the file is complete when load() opens it.
    std::ofstream(dir + "/ok.txt") << "3 key back\n";
    InputScript script;
    std::string error;
    EXPECT_TRUE(InputScript::load(dir + "/ok.txt", script, error)) << error;
    EXPECT_EQ(script.events().size(), 1u);
    testsupport::removeScratchDir(dir);
}

TEST(ProgramOptions, ParsesEveryOptionAndRefusesBadOnes) {
    // --screenshot-at appears twice to show that its values add up, in the order given, where
    // other options hold a single value.
    const char* argv[] = {"brevon", "--headless", "--frames", "30", "--seed", "-5", "--profile-dir", "/tmp/p",
                          "--resources", "/r", "--screen", "GameLayer", "--input", "in.txt", "--screenshot", "a.png",
                          "--screenshot-at", "10:b.png", "--screenshot-at", "3:c:d.png", "--state-out", "s.json",
                          "--draw-all", "--follow-pointer", "--renderer", "software"};
    ProgramOptions o;
    std::string error;
    ASSERT_TRUE(ProgramOptions::parse(static_cast<int>(std::size(argv)), argv, o, error)) << error;
    EXPECT_TRUE(o.headless);
    EXPECT_TRUE(o.drawAll);
    EXPECT_EQ(o.frames, 30);
    EXPECT_EQ(o.seed, -5);
    EXPECT_EQ(o.profileDir, "/tmp/p");
    EXPECT_EQ(o.resources, "/r");
    EXPECT_EQ(o.screen, "GameLayer");
    EXPECT_EQ(o.inputFile, "in.txt");
    EXPECT_EQ(o.screenshot, "a.png");
    ASSERT_EQ(o.screenshotsAt.size(), 2u);
    EXPECT_EQ(o.screenshotsAt[0].frame, 10u);
    // The value "3:c:d.png" is split at the first colon only, so a file name may contain colons
    // itself.
    EXPECT_EQ(o.screenshotsAt[1].file, "c:d.png");
    EXPECT_EQ(o.stateOut, "s.json");
    EXPECT_EQ(o.followPointer, true);
    ProgramOptions plain;
    const char* bare[] = {"brevon"};
    ASSERT_TRUE(ProgramOptions::parse(1, bare, plain, error));
    // Unset and "off" are different: an unset option leaves the choice to the remembered settings.
    EXPECT_FALSE(plain.followPointer.has_value());
    // The last of the pair wins.
    const char* off[] = {"brevon", "--follow-pointer", "--no-follow-pointer"};
    ProgramOptions stick;
    ASSERT_TRUE(ProgramOptions::parse(3, off, stick, error));
    EXPECT_EQ(stick.followPointer, false);
    EXPECT_EQ(o.renderer, "software");
    // From the run without options, so this is the default renderer.
    EXPECT_EQ(plain.renderer, "auto");

    // Each list begins with the program's name, as a real command line does. They cover missing
    // values, trailing letters, unknown names, half a frame and file pair, spaces and plus signs
    // around numbers. The last seed is larger than a 64-bit integer can hold and must be refused,
    // not cut down.
    const std::vector<std::vector<const char*>> bad = {
        {"brevon", "--frames"},           {"brevon", "--frames", "-1"},     {"brevon", "--frames", "12x"},
        {"brevon", "--seed", "abc"},      {"brevon", "--screen", "Nope"},   {"brevon", "--screenshot-at", "5"},
        {"brevon", "--screenshot-at", "x:a.png"}, {"brevon", "--screenshot-at", "5:"}, {"brevon", "--fast"},
        {"brevon", "--renderer", "vulkan"}, {"brevon", "--renderer"},
        // The input scripts' rule: digits and a minus sign only.
        {"brevon", "--frames", "+5"},     {"brevon", "--frames", " 5"},     {"brevon", "--seed", "\t7"},
        {"brevon", "--seed", "7 "},       {"brevon", "--window", "+1280x720"}, {"brevon", "--window", "1280x 720"},
        {"brevon", "--screenshot-at", "+5:a.png"}, {"brevon", "--seed", "99999999999999999999"},
    };
    for (const auto& args : bad) {
        ProgramOptions p;
        EXPECT_FALSE(ProgramOptions::parse(static_cast<int>(args.size()), args.data(), p, error)) << args.back();
        EXPECT_FALSE(error.empty());
    }
    // The help text is checked by fragments, so its layout and the order of its lines are free to
    // change.
    const std::string usage = ProgramOptions::usage("brevon");
    // The keys of the five buttons and of the pause are named for the player.
    for (const char* hint : {"--screenshot-at N:FILE", "Space speed-up", "E spit food", "Q split", "F shield",
                             "G grow", "P or Escape", "--follow-pointer", "FRAME key down NAME", "FRAME pad axis X Y"})
        EXPECT_NE(usage.find(hint), std::string::npos) << hint;
}

TEST(ProgramOptions, AValueIsNeitherEmptyNorTheNextOption) {
    // Without this rule, "--profile-dir --headless" would use a folder called "--headless" and
    // silently lose the headless mode. The message tells three cases apart: the next word is an
    // option, the value is empty, or nothing follows at all.
    struct Case { std::vector<const char*> args; std::string error; } cases[] = {
        {{"--profile-dir", "--headless"}, "option --profile-dir needs a value (\"--headless\" is an option)"},
        {{"--input", "--profile-dir", "X"}, "option --input needs a value (\"--profile-dir\" is an option)"},
        {{"--screenshot", "-h"}, "option --screenshot needs a value (\"-h\" is an option)"},
        {{"--profile-dir", ""}, "option --profile-dir needs a value, not an empty one"},
        {{"--resources", ""}, "option --resources needs a value, not an empty one"},
        {{"--state-out", ""}, "option --state-out needs a value, not an empty one"},
        {{"--screen", "--frames", "3"}, "option --screen needs a value (\"--frames\" is an option)"},
        {{"--state-out"}, "option --state-out needs a value"},
    };
    for (const Case& c : cases) {
        // The program's name goes first, as parse() expects, and the case's own words follow.
        std::vector<const char*> argv{"brevon"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        ProgramOptions o;
        std::string error;
        EXPECT_FALSE(ProgramOptions::parse(static_cast<int>(argv.size()), argv.data(), o, error)) << c.error;
        // The whole message is compared, since the part in brackets names the word that was
        // mistaken for a value.
        EXPECT_EQ(error, c.error);
    }
    // A negative number is a value, and a file named like an option is given with its folder.
    const char* argv[] = {"brevon", "--seed", "-7", "--input", "./--odd"};
    ProgramOptions o;
    std::string error;
    ASSERT_TRUE(ProgramOptions::parse(5, argv, o, error)) << error;
    EXPECT_EQ(o.seed, -7);
    EXPECT_EQ(o.inputFile, "./--odd");
}

} // namespace
