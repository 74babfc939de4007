// Plays hundreds of short matches in one process, each ended and replayed as a player would, and
// compares the resident memory after the 10th and the last: a leak per match shows as growth.
// Run under the sanitizer build with a fixed seed (make soak); prints its figures.
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include "app/MainScene.h"
#include "app/SceneManager.h"
#include "engine/app/Director.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/Resources.h"
#include "engine/media/Renderer.h"
#include "engine/media/SpriteFrameCache.h"
#include "match/GameLayer.h"
#include "support/ScratchDir.h"

namespace {

constexpr int kReplays = 500;
constexpr int kBaseline = 10;
constexpr double kAllowedGrowth = 0.05;
constexpr int kPlayFrames = 40;
constexpr int kEndFrames = 20;
constexpr float kFrame = 1.f / 60.f;

long residentKb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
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
    kite::KeyValueStore::setDefaultDirectory(profileDir);
    kite::Director* director = kite::Director::getInstance();
    kite::Resources::instance().setRoot(BREVON_RESOURCE_DIR);
    kite::Resources::instance().setSearchPaths({"audio", "image", "ui", "skin"});
    director->getSpriteFrameCache().addSpriteFramesWithFile("skin_invi_deco.plist");
    director->getSpriteFrameCache().addSpriteFramesWithFile("skin.plist");
    director->setRenderer(kite::Renderer::createOffscreen(1024, 576));
    director->setDrawEveryFrame(true);
    kite::random::seed(1);
    MainScene* scene = MainScene::createScene();
    director->runWithScene(scene);

    long baseline = 0;
    for (int replay = 1; replay <= kReplays; ++replay) {
        SceneManager::getInstance()->addLayer(GameLayer::createLayer());
        if (!scene->getChildByName("GameLayer")) {
            std::fprintf(stderr, "soak: match %d could not be built\n", replay);
            return 1;
        }
        step(kPlayFrames);
        SceneManager::getInstance()->gameOver();  // as when the player's ball dies
        step(kEndFrames);
        kite::AutoreleasePool::current().drain();
        if (replay == kBaseline) baseline = residentKb();
        if (std::getenv("SOAK_TRACE") && replay % 25 == 0) std::printf("%d %ld\n", replay, residentKb());
    }
    const long last = residentKb();
    const double growth = baseline > 0 ? static_cast<double>(last - baseline) / static_cast<double>(baseline) : 1.0;
    std::printf("soak: %d replays, resident %ld kB after %d, %ld kB after %d: %+.2f%% (allowed %.0f%%)\n", kReplays,
                baseline, kBaseline, last, kReplays, growth * 100.0, kAllowedGrowth * 100.0);
    director->reset();
    testsupport::removeScratchDir(profileDir);
    return growth <= kAllowedGrowth ? 0 : 1;
}
