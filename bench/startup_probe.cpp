// Start-up of one process: from the moment given on the command line (nanoseconds of the real
// clock, taken just before the program was started) to the end of the first drawn menu frame,
// headless or in a window. One figure per process: scripts/run-bench.sh runs it several times
// and takes the median.
//   startup_probe --started-ns NS [--window] [--renderer auto|software|gpu]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "profile/ProfileLocation.h"
#include "app/GameApp.h"
#include "app/NativeEntry.h"
#include "engine/app/Application.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/Resources.h"

namespace {

long long nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

int main(int argc, char** argv) {
    long long started = 0;
    bool window = false;
    kite::RendererChoice choice = kite::RendererChoice::Automatic;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--started-ns" && i + 1 < argc) started = std::atoll(argv[++i]);
        else if (arg == "--window") window = true;
        else if (arg == "--renderer" && i + 1 < argc) {
            const std::string v = argv[++i];
            if (v == "software") choice = kite::RendererChoice::Software;
            if (v == "gpu") choice = kite::RendererChoice::Accelerated;
        }
    }
    if (started <= 0) started = nowNs();
    char pattern[] = "/tmp/brevon-startup-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    ProfileLocation::useFolder(pattern);
    kite::Resources::instance().setRoot(BREVON_RESOURCE_DIR);

    GameApp::LaunchOptions launch;
    launch.seed = 1;
    std::unique_ptr<GameApp> app(nativeInit(launch));
    if (!app) return 1;
    long long firstFrame = 0;
    kite::RunOptions run;
    run.headless = !window;
    run.drawAll = true;
    run.maxFrames = 2;
    run.renderer = choice;
    // Frame 1 starts once frame 0, the first menu frame, has been drawn and shown.
    run.frameHook = [&firstFrame](uint64_t frame) {
        if (frame == 1) firstFrame = nowNs();
    };
    const int rc = app->run(run);
    std::error_code ec;
    std::filesystem::remove_all(pattern, ec);
    if (rc != 0 || firstFrame == 0) return 1;
    std::printf("%.1f\n", static_cast<double>(firstFrame - started) / 1e6);
    return 0;
}
