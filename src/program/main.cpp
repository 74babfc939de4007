// The brevon program: the game in a window, or a scripted headless run (see --help).
#include <cstdio>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <filesystem>
#include <memory>
#include <string>
#include "profile/ProfileLocation.h"
#include "app/GameApp.h"
#include "program/InputScript.h"
#include "app/NativeEntry.h"
#include "match/DesktopControls.h"
#include "menus/HelpLayer.h"
#include "profile/ReplayStore.h"
#include "program/ProgramOptions.h"
#include "replay/ReplayPlayback.h"
#include "program/ResourceLocator.h"
#include "program/ScriptRunner.h"
#include "program/DesktopSettings.h"
#include "program/HostedServer.h"
#include "engine/app/Application.h"
#include "engine/base/Log.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/Resources.h"

namespace {

namespace fs = std::filesystem;

constexpr int kExitBadUsage = 2;
constexpr int kExitOutputFailed = 1;
constexpr int kExitNoDisplay = 1;
// The port a hosting game listens on (any free one when it is taken).
constexpr uint16_t kHostPort = 8480;
// Generated with the other pictures, in the size a window manager shows best.
constexpr const char* kWindowIcon = "icons/64x64/brevon.png";

// The window of this run: the remembered settings, then what the command line says.
void chooseWindow(const ProgramOptions& options, const DesktopSettings& settings, const std::string& resources,
                  kite::RunOptions& run) {
    run.windowWidth = options.windowWidth.value_or(settings.windowWidth);
    run.windowHeight = options.windowHeight.value_or(settings.windowHeight);
    run.fullscreen = options.fullscreen.value_or(settings.fullscreen);
    run.minWindowWidth = ProgramOptions::kMinWindowWidth;
    run.minWindowHeight = ProgramOptions::kMinWindowHeight;
    run.iconFile = (fs::path(resources) / kWindowIcon).string();
}

// Pictures are large blocks that come and go (a closed screen's, the looks the renderer keeps
// and drops). Each in a mapping of its own goes back to the system when freed; from the heap they
// leave holes that a long session's resident memory grows by. glibc would raise this bound as
// such blocks are freed; fixed, it stays.
void keepLargeBlocksApart() {
#if defined(__GLIBC__)
    constexpr int kLargeBlock = 128 * 1024;
    mallopt(M_MMAP_THRESHOLD, kLargeBlock);
#endif
}

} // namespace

int main(int argc, char** argv) {
    keepLargeBlocksApart();
    const std::string program = argc > 0 ? fs::path(argv[0]).filename().string() : "brevon";
    ProgramOptions options;
    std::string error;
    if (!ProgramOptions::parse(argc, argv, options, error)) {
        std::fprintf(stderr, "%s: %s\nTry '%s --help'.\n", program.c_str(), error.c_str(), program.c_str());
        return kExitBadUsage;
    }
    if (options.help) {
        std::fputs(ProgramOptions::usage(program).c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("%s\n", ProgramOptions::versionText().c_str());
        return 0;
    }
    if (options.verbose) kite::setTerminalLogLevel(kite::LogLevel::Debug);

    if (!options.profileDir.empty()) {
        std::error_code ec;
        const fs::file_status st = fs::status(options.profileDir, ec);
        if (fs::exists(st) && !fs::is_directory(st)) {
            std::fprintf(stderr, "%s: --profile-dir: \"%s\" is not a folder\n", program.c_str(),
                         options.profileDir.c_str());
            return kExitBadUsage;
        }
    }

    InputScript script;
    if (!options.inputFile.empty() && !InputScript::load(options.inputFile, script, error)) {
        std::fprintf(stderr, "%s: %s\n", program.c_str(), error.c_str());
        return kExitBadUsage;
    }
    std::optional<replay::Replay> watched;
    if (!options.replayFile.empty()) {
        // Checked before anything opens: a bad file gets one line naming what is wrong.
        replay::Replay r;
        replay::ReplayPlayback check;
        std::string problem;
        if (!ReplayStore::load(options.replayFile, r, problem) || !check.open(r, problem)) {
            std::fprintf(stderr, "%s: %s: %s\n", program.c_str(), options.replayFile.c_str(), problem.c_str());
            return kExitBadUsage;
        }
        watched = std::move(r);
    }
    const fs::path programDir = ResourceLocator::programDir(argc > 0 ? argv[0] : "brevon");
    const std::string resources = ResourceLocator::find(options.resources, programDir);
    if (resources.empty()) {
        if (!options.resources.empty()) {
            std::fprintf(stderr, "%s: no resource folder (with ui/ and image/) at %s\n", program.c_str(),
                         options.resources.c_str());
        } else {
            std::string tried;
            for (const fs::path& dir : ResourceLocator::candidates(programDir)) tried += "\n  " + dir.string();
            std::fprintf(stderr, "%s: no resource folder (with ui/ and image/) in any of:%s\ngive one with --resources\n",
                         program.c_str(), tried.c_str());
        }
        return kExitBadUsage;
    }

    if (!options.profileDir.empty()) ProfileLocation::useFolder(options.profileDir);
    kite::Resources::instance().setRoot(resources);
    kite::logf("main", "resources from %s", resources.c_str());

    // The desktop's own help panel shows the keys.
    HelpLayer::setShowKeyHints(true);

    GameApp::LaunchOptions launch;
    launch.seed = options.seed;
    launch.firstScreen = options.screen;
    launch.replay = std::move(watched);
    launch.quitAfterReplay = options.headless && launch.replay.has_value();
    launch.policy = options.stretch ? kite::ResolutionPolicy::ExactFit : kite::ResolutionPolicy::ShowAll;
    if (!options.server.empty()) launch.server = options.server;
    launch.page = options.webPage;
    launch.serverAuthority = options.serverAuthority;
    launch.online = options.online;
    // HOST serves the browser build when there is one: given, or built beside the program.
    std::string webFolder = options.webFolder;
    for (const fs::path& candidate : {programDir / ".." / "web", programDir / "web"}) {
        std::error_code ec;
        if (webFolder.empty() && fs::exists(candidate / "index.html", ec)) webFolder = fs::weakly_canonical(candidate, ec).string();
    }
    launch.makeHost = [webFolder]() -> std::unique_ptr<online::RoomHost> {
        return std::make_unique<HostedServer>(webFolder, kHostPort);
    };
    launch.makeQr = encodeQr;
    std::unique_ptr<GameApp> app(nativeInit(launch));
    if (!app) {
        std::fprintf(stderr, "%s: the application could not be created\n", program.c_str());
        return kExitOutputFailed;
    }

    ScriptRunner runner(options, std::move(script));
    kite::RunOptions run;
    run.headless = options.headless;
    run.maxFrames = options.frames;
    run.drawAll = options.drawAll;
    // An online room keeps the server's time, headless or not.
    run.realTime = !options.online.empty();
    if (options.renderer == "software") run.renderer = kite::RendererChoice::Software;
    if (options.renderer == "gpu") run.renderer = kite::RendererChoice::Accelerated;
    const kite::KeyValueStore& profile = kite::KeyValueStore::instance();
    const std::string settingsPath = DesktopSettings::pathBeside(profile);
    const DesktopSettings settings = DesktopSettings::load(settingsPath);
    DesktopControls::setFollowPointer(settings.followPointerFor(options));
    if (!options.headless) chooseWindow(options, settings, resources, run);
    run.frameHook = [&runner](uint64_t frame) { runner.onFrame(frame); };
    run.mayRest = [&runner] { return !runner.hasWorkAhead(); };
    bool outputsOk = true;
    run.onFinish = [&runner, &outputsOk] { outputsOk = runner.finish(); };
    const int rc = app->run(run);
    if (app->hadNoDisplay()) {
        std::fprintf(stderr, "%s: no display to open a window on; use --headless to run without one\n",
                     program.c_str());
        return kExitNoDisplay;
    }
    if (!options.headless && DesktopSettings::mayWriteBeside(profile)) {
        // Only what changed is written, so a run that changed nothing leaves the file alone.
        const DesktopSettings after = settings.afterRun(app->lastWindowState(), DesktopControls::isFollowPointer());
        if (!(after == settings)) after.save(settingsPath);
    }
    if (rc != 0) return rc;
    return outputsOk ? 0 : kExitOutputFailed;
}
