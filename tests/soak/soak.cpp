// Plays hundreds of short matches in one process, each ended and replayed as a player would, and
// compares the resident memory after the 10th and the last: a leak per match shows as growth.
// Run under the sanitizer build with a fixed seed (make soak); prints its figures, and the figures
// along the way with SOAK_TRACE=1.
#include <malloc.h>
#include <unistd.h>
#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's own call (GCC ships no header for it): drains the quarantine and
// hands freed memory back.
extern "C" void __sanitizer_purge_allocator();
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include "profile/ProfileLocation.h"
#include "app/MainScene.h"
#include "screen/SceneManager.h"
#include "engine/app/Director.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/Resources.h"
#include "engine/media/Renderer.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/Texture.h"
#include "engine/media/TextureCache.h"
#include "match/GameLayer.h"
#include "support/ScratchDir.h"

namespace {

constexpr int kReplays = 500;
constexpr int kBaseline = 10;
constexpr double kAllowedGrowth = 0.05;
constexpr int kPlayFrames = 40;
constexpr int kEndFrames = 20;
constexpr float kFrame = 1.f / 60.f;

// Resident memory of live data: freed memory the allocator still holds is handed back first
// (the sanitizer's quarantine too), or the figure would follow the allocator, not the game.
long residentKb() {
#if defined(__SANITIZE_ADDRESS__)
    __sanitizer_purge_allocator();
#else
    malloc_trim(0);
#endif
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Every picture the game can show, loaded and uploaded once up front: the picture cache grows
// until each skin has been drawn once (dozens of matches, as AI snakes wear random skins), which
// is bounded and not a leak, and would otherwise hide one or fake one.
void loadEveryPicture() {
    kite::Director* director = kite::Director::getInstance();
    for (const char* folder : {"image", "skin"}) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(BREVON_RESOURCE_DIR) / folder, ec)) {
            if (entry.path().extension() != ".png") continue;
            kite::Texture* t = director->getTextureCache().addImage(entry.path().filename().string());
            if (t && director->getRenderer()) director->getRenderer()->prepareTexture(*t);
        }
    }
}

// The game's own live heap, whatever the allocator keeps around it.
long liveHeapKb() {
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    return static_cast<long>(mallinfo2().uordblks / 1024);
#endif
}

void step(int frames) {
    for (int i = 0; i < frames; ++i) kite::Director::getInstance()->stepFrame(kFrame);
}

} // namespace

int main() {
    std::string profileDir = testsupport::makeScratchDir("soak");
    if (profileDir.empty()) {
        std::fprintf(stderr, "soak: no temporary folder\n");
        return 1;
    }
    kite::setLogSink([](const std::string&, const std::string&) {});
    ProfileLocation::useFolder(profileDir);
    kite::Director* director = kite::Director::getInstance();
    kite::Resources::instance().setRoot(BREVON_RESOURCE_DIR);
    kite::Resources::instance().setSearchPaths({"audio", "image", "ui", "skin"});
    director->getSpriteFrameCache().addSpriteFramesWithFile("skin_invi_deco.json");
    director->getSpriteFrameCache().addSpriteFramesWithFile("skin.json");
    director->setRenderer(kite::Renderer::createOffscreen(1024, 576));
    director->setDrawEveryFrame(true);
    loadEveryPicture();
    kite::random::seed(1);
    MainScene* scene = MainScene::createScene();
    director->runWithScene(scene);

    const bool trace = std::getenv("SOAK_TRACE") != nullptr;
    long baseline = 0, baselineHeap = 0;
    for (int replay = 1; replay <= kReplays; ++replay) {
        SceneManager::getInstance()->addLayer(GameLayer::createLayer());
        if (!scene->getChildByName("GameLayer")) {
            std::fprintf(stderr, "soak: match %d could not be built\n", replay);
            return 1;
        }
        step(kPlayFrames);
        // The end panel, as when the player's ball dies.
        if (auto* game = dynamic_cast<GameLayer*>(scene->getChildByName("GameLayer"))) game->gameOver(false);
        step(kEndFrames);
        kite::AutoreleasePool::current().drain();
        if (replay == kBaseline) {
            baseline = residentKb();
            baselineHeap = liveHeapKb();
        }
        if (trace && (replay <= 20 || replay % 25 == 0))
            std::printf("after %d: resident %ld kB, live heap %ld kB\n", replay, residentKb(), liveHeapKb());
    }
    const long last = residentKb();
    const long lastHeap = liveHeapKb();
    const double growth = baseline > 0 ? static_cast<double>(last - baseline) / static_cast<double>(baseline) : 1.0;
    std::printf("soak: %d replays, resident %ld kB after %d, %ld kB after %d: %+.2f%% (allowed %.0f%%); "
                "live heap %ld kB, then %ld kB\n",
                kReplays, baseline, kBaseline, last, kReplays, growth * 100.0, kAllowedGrowth * 100.0, baselineHeap,
                lastHeap);
    director->reset();
    testsupport::removeScratchDir(profileDir);
    return growth <= kAllowedGrowth ? 0 : 1;
}
