// The brevon program in a web page: the game on the page's canvas, its resources packed into
// the page's file system under /res, its profile in the browser's storage. The page reads the
// game's state through brevon_state_json (the same JSON as a scripted run's state dump) and
// learns when the first frame is up (Module.brevonFirstFrame, a performance.now() time). The
// address may carry a seed and a first screen: "index.html?seed=1&screen=GameLayer".
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include "app/GameApp.h"
#include "app/NativeEntry.h"
#include "engine/app/Application.h"
#include "engine/app/Page.h"
#include "engine/base/Log.h"
#include "engine/io/Resources.h"
#include "engine/net/WebSocket.h"
#include "screen/SceneManager.h"
#include "host/DesktopHost.h"
#include "match/GameLayer.h"
#include "program/StateDump.h"
#include "replay/ReplayFormat.h"

namespace {

std::string pageParameter(const char* name) { return kite::page::parameter(name); }

// What the address may change about the launch, as the desktop's --seed and --screen do
// (tests and the benchmark use them); anything else is ignored with a log line.
GameApp::LaunchOptions launchFromAddress() {
    GameApp::LaunchOptions launch;
    const std::string seed = pageParameter("seed");
    if (!seed.empty()) {
        char* end = nullptr;
        const long value = std::strtol(seed.c_str(), &end, 10);
        if (end && *end == '\0') launch.seed = value;
        else kite::logf("main", "page parameter seed=%s is not a number; ignored", seed.c_str());
    }
    // A room's link: "?room=CODE&server=ws://..." (the server beside the page when none is named).
    const std::string server = pageParameter("server");
    kite::SocketAddress address;
    launch.server = !server.empty() && kite::parseSocketAddress(server, address) ? server : kite::page::socketBesidePage();
    launch.page = kite::page::address();
    const std::string room = pageParameter("room");
    if (!room.empty()) {
        if (net::parseRoomCode(room)) launch.online = room;
        else kite::logf("main", "page parameter room=%s is not a room's code; ignored", room.c_str());
    }
    if (pageParameter("online") == "quick") launch.online = "quick";
    const std::string screen = pageParameter("screen");
    if (!screen.empty()) {
        if (GameApp::isKnownScreen(screen)) launch.firstScreen = screen;
        else kite::logf("main", "page parameter screen=%s is not a screen; ignored", screen.c_str());
    }
    return launch;
}

// The desktop host's answers, with exports as the page's downloads.
class PageHost : public Host {
public:
    std::optional<int> firstEntry() override { return DesktopHost::instance().firstEntry(); }
    bool showAd() override { return DesktopHost::instance().showAd(); }
    bool setIsShowExitDialog() override { return DesktopHost::instance().setIsShowExitDialog(); }
    bool showTipsDialog() override { return DesktopHost::instance().showTipsDialog(); }
    void quitPressed() override { DesktopHost::instance().quitPressed(); }
    // The page's full screen is the browser's own; the mouse steers and the keys work as on a desktop.
    Options optionsOffered() const override { return {.fullscreen = false, .followPointer = true, .keyMap = true}; }
    bool offerFile(const std::string& name, const std::string& bytes, std::string& where) override {
        kite::page::download(name, bytes);
        where = "a download";
        return true;
    }
};

} // namespace

// A replay file the player picked or dropped on the page: opened in the viewer over the screen
// shown. The problem in one line when it is refused ("" when it opened); valid until the next call.
extern "C" [[gnu::used]] const char* brevon_open_replay(const uint8_t* bytes, int size) {
    static std::string problem;
    problem.clear();
    replay::Replay r;
    const replay::DecodeResult read =
        replay::decode({bytes, size > 0 ? static_cast<size_t>(size) : 0}, r);
    GameLayer* viewer = read.ok ? GameLayer::createWatchLayer(std::move(r), problem) : nullptr;
    if (!read.ok) problem = read.problem;
    if (!viewer) {
        kite::logWarning("main", "cannot watch the replay: %s", problem.c_str());
        return problem.c_str();
    }
    SceneManager::getInstance()->addDialog(viewer);
    return problem.c_str();
}

extern "C" [[gnu::used]] const char* brevon_state_json() {
    // Valid until the next call: the page copies it out at once.
    static std::string text;
    text = StateDump::toJson();
    return text.c_str();
}

int main() {
    kite::Resources::instance().setRoot("/res");
    // The page fetched the picture set that suits the canvas: the game draws with that one.
    std::error_code ec;
    GameApp::LaunchOptions launch = launchFromAddress();
    launch.pictureScale = std::filesystem::is_directory("/res/2x", ec) ? 2 : 1;
    // A page that ends cannot be started again but by a reload: quitting is asked first.
    DesktopHost::instance().setAskBeforeQuit(true);
    static PageHost host;
    Host::install(&host);
    // The page's life is the process's life: the application is never destroyed.
    GameApp* app = nativeInit(launch);
    if (!app) {
        std::fprintf(stderr, "brevon: the application could not be created\n");
        return 1;
    }
    kite::RunOptions run;
    run.frameHook = [](uint64_t frame) {
        // Frame 0 has been drawn when frame 1 starts.
        if (frame == 1) kite::page::markFirstFrame();
    };
    return app->run(run);
}
