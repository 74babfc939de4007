/*
 * Turns the command line into a ProgramOptions value and holds the help and version texts. parse()
 * walks the words once, looking each up first among the plain switches, then among the options
 * kept as text, and last in a chain of branches for those that need checking or converting. Two
 * local lambdas fetch the word after an option and move the loop past it. Results gather in a
 * local object that replaces the caller's only after the last word, so a failed parse yields just
 * an error text.
 */
#include "program/ProgramOptions.h"
#include <cerrno>
#include <cstdlib>
#include <limits>
#include <utility>
#include "app/GameApp.h"
#include "engine/net/WebSocket.h"
#include "util/WholeNumber.h"

namespace {

// The same rule as the input scripts': digits, an optional minus sign, nothing else.
bool parseInteger(const std::string& text, long long min, long long max, long long& out) {
    // A separate int64_t is needed because long long can be a different type of the same width
    // (int64_t is long on 64-bit Linux), and a reference to one does not bind to the other.
    int64_t v = 0;
    if (!parseWholeNumber(text, min, max, v)) return false;
    out = v;
    return true;
}

// "1280x720" within the window limits.
bool parseWindowSize(const std::string& text, int& width, int& height) {
    // Splits at the first 'x': "1280x720" gives "1280" and "720", while "1280x720x2" leaves
    // "720x2", which is not a whole number and is refused.
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    long long w = 0, h = 0;
    // The smallest width and height differ, but one upper limit serves both sides. The results are
    // written only when both numbers pass.
    if (!parseInteger(text.substr(0, x), ProgramOptions::kMinWindowWidth, ProgramOptions::kMaxWindowSide, w) ||
        !parseInteger(text.substr(x + 1), ProgramOptions::kMinWindowHeight, ProgramOptions::kMaxWindowSide, h))
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// Options that only switch something on.
constexpr std::pair<const char*, bool ProgramOptions::*> kFlags[] = {
    {"--help", &ProgramOptions::help},       {"-h", &ProgramOptions::help},
    {"--headless", &ProgramOptions::headless}, {"--draw-all", &ProgramOptions::drawAll},
    {"--version", &ProgramOptions::version}, {"--verbose", &ProgramOptions::verbose},
    {"--stretch", &ProgramOptions::stretch},
};

// Options whose value is kept as given.
constexpr std::pair<const char*, std::string ProgramOptions::*> kTexts[] = {
    {"--profile-dir", &ProgramOptions::profileDir}, {"--resources", &ProgramOptions::resources},
    {"--input", &ProgramOptions::inputFile},        {"--screenshot", &ProgramOptions::screenshot},
    {"--state-out", &ProgramOptions::stateOut},     {"--replay", &ProgramOptions::replayFile},
    {"--web-page", &ProgramOptions::webPage},       {"--web-folder", &ProgramOptions::webFolder},
    {"--server-ca", &ProgramOptions::serverAuthority},
};

// Shared by both tables: Member is deduced as a pointer to a bool or to a string field. An unknown
// name gives a null member pointer, which the callers test as false.
template <class Member, size_t N>
Member lookUp(const std::pair<const char*, Member> (&table)[N], const std::string& arg) {
    for (const auto& [name, member] : table)
        if (arg == name) return member;
    return nullptr;
}

// "-5" is a value (a seed); "--headless" or "-h" is the next option, not a value.
bool looksLikeOption(const std::string& word) {
    // A lone "-" is too short to count as an option, so it passes as a value. Only a digit right
    // after the minus makes a number: "-5" is a value, "-.5" is taken for an option.
    return word.size() >= 2 && word[0] == '-' && !(word[1] >= '0' && word[1] <= '9');
}

// The controls part of --help.
std::string controlsUsage() {
    // The literal opens with a line break, which makes the blank line between the options and this
    // part in usage().
    return R"(
Controls (besides touch and the mouse, which work the on-screen stick and buttons):
  keyboard               arrow keys or W A S D steer (two keys at once: the diagonal)
                         Space speed-up   E spit food   Q split   F shield   G grow
                         P or Escape      pause; on the pause panel they continue
                         Escape on the menus closes the top panel (on the bare main menu:
                         the quit question); arrow keys, Tab and Shift+Tab move the focus
                         over the buttons, Enter or Space presses the focused one
  game controller        left stick steers; A speed-up   X spit food   B split
                         LB shield   RB grow   Start pause / continue
                         on the menus the cross or the stick moves the focus, A presses,
                         B is back
  --follow-pointer       the ball heads for the mouse pointer (from the middle of the
                         screen), no button held; clicks work the buttons (remembered)
  --no-follow-pointer    the mouse works the on-screen stick again (remembered)
)";
}

} // namespace

bool ProgramOptions::parse(int argc, const char* const* argv, ProgramOptions& out, std::string& error) {
    // Starts from the defaults, not from what `out` holds, so on success earlier contents of `out`
    // are replaced as a whole.
    ProgramOptions o;
    // argv[0] is the program's own name, so the options start at 1.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Options that take a value read the next word; it may be neither empty nor an option
        // (a file really named "-x" is given as "./-x").
        auto value = [&](std::string& v) {
            // An empty next word does not look like an option; it passes this test and gets the
            // message of its own below.
            if (i + 1 >= argc || looksLikeOption(argv[i + 1])) {
                error = "option " + arg + " needs a value";
                // The hint is added only when there is a next word; at the end of the line there
                // is nothing to quote.
                if (i + 1 < argc) error += std::string(" (\"") + argv[i + 1] + "\" is an option)";
                return false;
            }
            // Moves the outer loop's own index, so the value is not read again as an option. In
            // "--frames 60 --verbose" the loop goes on at "--verbose".
            v = argv[++i];
            if (v.empty()) {
                error = "option " + arg + " needs a value, not an empty one";
                return false;
            }
            return true;
        };
        // Scratch for the branches that convert their value. It is declared before `integer`,
        // which captures it by reference, and is fresh for each option.
        std::string v;
        auto integer = [&](long long min, long long max, const char* what, long long& n) {
            // value() has already set the error here, so only a word that is present but wrong
            // gets the message below.
            if (!value(v)) return false;
            if (parseInteger(v, min, max, n)) return true;
            error = arg + ": \"" + v + "\" is not " + what;
            return false;
        };
        // A switch can only be turned on, so repeating one changes nothing. --help does not end
        // the loop: the words after it are still checked, and "--help --bogus" is an error.
        if (bool ProgramOptions::*flag = lookUp(kFlags, arg)) {
            o.*flag = true;
        } else if (std::string ProgramOptions::*text = lookUp(kTexts, arg)) {
            // Writes straight into the field the table names; when an option is repeated, the last
            // value stays.
            if (!value(o.*text)) return false;
        } else if (arg == "--online" || arg == "--server") {
            if (!value(arg == "--online" ? o.online : o.server)) return false;
            kite::SocketAddress address;
            // Parsed only to check the form: `address` is dropped, and the text as given is what
            // stays in o.server. The check comes after value(), which has just filled that field.
            if (arg == "--server" && !kite::parseSocketAddress(o.server, address)) {
                error = "--server: \"" + o.server + "\" is not a ws:// or wss:// address";
                return false;
            }
            if (arg == "--online" && !GameApp::isOnlineStart(o.online)) {
                error = "--online: \"" + o.online + "\" is not quick, friends, host or a room's code";
                return false;
            }
        } else if (arg == "--fullscreen") {
            // Of --fullscreen and --window the later one decides. "--window 800x600 --fullscreen"
            // starts in full screen with the size still set; the other way round it starts in a
            // window.
            o.fullscreen = true;
        } else if (arg == "--window") {
            if (!value(v)) return false;
            // Locals, so the options take a size only once both sides are valid.
            int w = 0, h = 0;
            if (!parseWindowSize(v, w, h)) {
                error = "--window: \"" + v + "\" is not WIDTHxHEIGHT (at least " +
                        std::to_string(ProgramOptions::kMinWindowWidth) + "x" +
                        std::to_string(ProgramOptions::kMinWindowHeight) + ", at most " +
                        std::to_string(ProgramOptions::kMaxWindowSide) + " a side)";
                return false;
            }
            o.windowWidth = w;
            o.windowHeight = h;
            o.fullscreen = false;
        } else if (arg == "--frames") {
            long long n = 0;
            // 0 is accepted, a negative count is not. The upper bound is that of int64_t, the type
            // the number is parsed in.
            if (!integer(0, std::numeric_limits<int64_t>::max(), "a frame count", n)) return false;
            o.frames = n;
        } else if (arg == "--seed") {
            long long n = 0;
            // The range is that of long, which is 32 bits on some platforms, so that the cast
            // below cannot cut a seed short; a larger one is refused.
            if (!integer(std::numeric_limits<long>::min(), std::numeric_limits<long>::max(), "a whole number", n))
                return false;
            o.seed = static_cast<long>(n);
        } else if (arg == "--screen") {
            if (!value(o.screen)) return false;
            // GameApp decides which names are known, but the list in the message is written out by
            // hand: a new screen has to be added there and in usage().
            if (!GameApp::isKnownScreen(o.screen)) {
                error = "--screen: unknown screen \"" + o.screen +
                        "\" (MainLayer, GameLayer, ShopLayer, InfoLayer, HelpLayer)";
                return false;
            }
        } else if (arg == "--screenshot-at") {
            if (!value(v)) return false;
            // The first colon divides, so the file name may hold others: "120:a:b.png" is frame
            // 120 and the file "a:b.png".
            const size_t colon = v.find(':');
            long long n = 0;
            // The test on colon + 1 refuses "120:", which names no file. It stands after the npos
            // test, as a missing colon has no position to compare.
            if (colon == std::string::npos || colon + 1 >= v.size() ||
                !parseInteger(v.substr(0, colon), 0, std::numeric_limits<int64_t>::max(), n)) {
                error = "--screenshot-at: \"" + v + "\" is not FRAME:FILE";
                return false;
            }
            // Appended in the order given, neither sorted by frame nor checked for a frame named
            // twice.
            o.screenshotsAt.push_back({static_cast<uint64_t>(n), v.substr(colon + 1)});
        } else if (arg == "--follow-pointer" || arg == "--no-follow-pointer") {
            // Written only when one of the two is given. Otherwise it stays unset, and
            // DesktopSettings::followPointerFor() falls back to the remembered choice, or to off
            // in a headless run. When both are given the later one decides.
            o.followPointer = arg == "--follow-pointer";
        } else if (arg == "--renderer") {
            if (!value(o.renderer)) return false;
            // The names must match exactly, in lower case; the word is kept as text.
            if (o.renderer != "auto" && o.renderer != "software" && o.renderer != "gpu") {
                error = "--renderer: \"" + o.renderer + "\" is not auto, software or gpu";
                return false;
            }
        } else {
            // Stray words end here too: there are no positional arguments, so a file name without
            // its option, as in "match.brvr", is reported as an unknown option.
            error = "unknown option \"" + arg + "\"";
            return false;
        }
    }
    // Reached only when every word was accepted; `o` is not used again, so its strings and list
    // can be moved.
    out = std::move(o);
    return true;
}

// Starting from a std::string lets + join the two parts, which it could not do with two string
// literals.
std::string ProgramOptions::versionText() { return std::string("brevon ") + BREVON_VERSION; }

// `program` is printed as the caller gives it. The text is fixed: names and limits such as 512x288
// are typed in rather than taken from the constants and tables, so a change to an option, a limit
// or a key name has to be made here as well.
std::string ProgramOptions::usage(const std::string& program) {
    return "Usage: " + program + R"( [options]

Brevon: a ball among nine AI balls on a 2880 x 2880 arena. Without options it opens a window.

Options:
  --headless             no window, silent audio, a virtual clock of exactly 1/60 s a frame,
                         run as fast as possible; frames are drawn (offscreen) only when
                         photographed, or every frame with --draw-all
  --draw-all             headless: draw every frame
  --frames N             stop after N frames (default: run until the game quits; give it with
                         --headless unless the script quits the game)
  --seed S               seed the random generator with S instead of the time: the same script
                         and seed give the same run, frame for frame
  --profile-dir DIR      keep the profile in DIR (default: $XDG_DATA_HOME/brevon, that is
                         ~/.local/share/brevon)
  --resources DIR        the folder holding audio/ image/ ui/ skin/ (default: "res" beside the
                         program, else ../share/brevon from the program's folder)
  --screen NAME          first screen: MainLayer (default), GameLayer (a match starts at once),
                         ShopLayer, InfoLayer or HelpLayer (opened over the menu)
  --replay FILE          watch a recorded match (a .brvr file: kept ones are in the data
                         folder's replays/); with --headless it is played to its end and
                         the run stops, the state dump then holding the replay's final hash
  --input FILE           timed input, one event a line, coordinates in design points
                         (1024 x 576, y up):
                           FRAME down X Y [ID]     finger ID (default 0) goes down
                           FRAME move X Y [ID]
                           FRAME up X Y [ID]
                           FRAME key back          the phone's back key is released
                           FRAME host pause        the host pauses the game
                           FRAME host resume       the host resumes it
                           FRAME answer exit yes|no  the answer to the next quit question
                                                   (unanswered: the quit panel waits)
                           FRAME key down NAME     a key goes down (NAME: left, right, up,
                           FRAME key up NAME       down, a..z, space, enter, escape, tab,
                                                   backtab (Shift+Tab), f11)
                           FRAME pointer X Y       the mouse pointer moves there, no button
                           FRAME wheel DX DY       the mouse wheel turns (notches; DY > 0 is
                                                   away from the user) where the pointer is
                           FRAME pad axis X Y      a game controller's left stick (each -1..1,
                                                   y up); a virtual pad is plugged in first
                           FRAME pad down|up BUTTON  a, b, x, y, lb, rb, start, back, guide,
                                                   ls, rs, up, down, left, right
                           FRAME pad plug|unplug   the virtual pad comes or goes
                           FRAME window focus-lost|focus-gained|minimise|restore
                                                   what the window system would say
                         "#" starts a comment. A bad line stops the program before it runs
                         (exit code 2). Events run at the start of their frame.
  --screenshot FILE      save the last frame as PNG
  --screenshot-at N:FILE save frame N as PNG (repeatable)
  --server URL           the online server (default ws://127.0.0.1:8480/play): quick play and
                         rooms for friends are made there (wss:// checks its certificate)
  --server-ca FILE       a PEM certificate authority to trust for a wss server beside the
                         system's (a self-hosted server's own)
  --web-page URL         the browser build's page that friends' links open (default: none,
                         the link then names only the room and the server)
  --web-folder DIR       the browser build HOST serves to phones (default: ../web or web
                         beside the program, when there)
  --online WHAT          go online at once: quick, friends, host or a room's code
  --renderer WHICH       window drawing: auto (default: software where the only OpenGL is a
                         software rasteriser, the GPU otherwise), software or gpu
  --state-out FILE       at the end write a JSON dump: layer names, every named visible node
                         with its kind and screen rectangle, the profile, the match and its
                         snakes when a match runs, and the last log lines
  --fullscreen           start in full screen (F11 or Alt+Enter switches)
  --window WxH           start in a window of W x H pixels (at least 512x288)
  --stretch              stretch the picture over the whole window instead of keeping 16:9
                         with bars
  --verbose              also show the game's debug lines on the terminal (by default only
                         warnings and errors)
  --version              print the version and stop
  --help                 this text
)" + controlsUsage() + R"(
The window's size, full screen and "follow the pointer" are remembered in desktop.json
beside the profile.

A value may not be empty or start with "-" (but for a negative number): give a file named
"-x" as "./-x".

Exit codes: 0 success, 1 the game could not start or an output could not be written, 2 bad
command line or input script.
)";
}
