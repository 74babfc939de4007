// One frame of a full arena world without drawing: the player, nine AI snakes and 400 food
// (every snake's step with its collision, eating and steering passes, every food pulse, the
// ball animations), plus scaling runs with more food and more snakes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/Resources.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/scene/Scene.h"
#include "profile/DataManager.h"
#include "world/SnakeMap.h"
#include "world/SnakeSprite.h"
#include "world/SpriteManager.h"

namespace {

constexpr float kFrame = 1.f / 60.f;
constexpr double kMatchFrames = 36000.0;   // ten minutes at 60 frames per second

void prepareEngine() {
    static bool done = [] {
        kite::setLogSink([](const std::string&, const std::string&) {});   // keep the timing clean
        kite::Resources::instance().setRoot(BREVON_RESOURCE_DIR);
        kite::Resources::instance().setSearchPaths({"audio", "image", "ui", "skin"});
        char pattern[] = "/tmp/brevon-world-bench-XXXXXX";
        if (mkdtemp(pattern)) kite::KeyValueStore::setDefaultDirectory(pattern);
        return true;
    }();
    (void)done;
}

// A fresh world in a running scene (no renderer: nothing is drawn).
SnakeSprite* buildWorld(int extraFood, int extraSnakes) {
    prepareEngine();
    SpriteManager* registry = SpriteManager::getInstance();
    registry->clearAllData();
    kite::Director* director = kite::Director::getInstance();
    director->reset();
    director->getSpriteFrameCache().addSpriteFramesWithFile("skin_invi_deco.json");
    kite::random::seed(7);
    kite::Scene* scene = kite::Scene::create();
    director->runWithScene(scene);
    DataManager::getInstance()->clearAINameIndex();
    SnakeMap* map = SnakeMap::createSnakeMap();
    scene->addChild(map);
    for (int i = 0; i < extraFood; ++i) registry->addFoodSprite(1, {});
    for (int i = 0; i < extraSnakes; ++i) registry->addSnakeSprites();
    director->stepFrame(kFrame);
    return registry->getPlayerSnake();
}

// Keeps the player circling near the centre and alive, so that every frame is a full one.
void steerPlayer(SnakeSprite* player, int frame) {
    const kite::Vec2 p = player->getSnakeHeadPoint();
    const kite::Vec2 toCentre = kite::Vec2(1440.f, 1440.f) - p;
    if (toCentre.length() > 500.f) {
        player->setTargetDirection(SpriteManager::headingOf(toCentre));
    } else {
        player->setTargetDirection(std::fmod(static_cast<float>(frame) * 0.03f, 6.2831853f));
    }
    if (!player->getIsAlive()) {
        player->setIsAlive(true);
        player->setIsOutBorder(false);
        SpriteManager::getInstance()->pauseAllSnake(false);
    }
}

void runFrames(benchmark::State& state, int extraFood, int extraSnakes) {
    SnakeSprite* player = buildWorld(extraFood, extraSnakes);
    if (!player) {
        state.SkipWithError("no world");
        return;
    }
    kite::RefPtr<SnakeSprite> hold(player);
    kite::Director* director = kite::Director::getInstance();
    int frame = 0;
    for (auto _ : state) {
        steerPlayer(player, frame++);
        director->stepFrame(kFrame);
    }
    // Simulated seconds per real second, and the real seconds a ten-minute match costs.
    state.counters["realtime_x"] = benchmark::Counter(static_cast<double>(state.iterations()) / 60.0,
                                                      benchmark::Counter::kIsRate);
    state.counters["match_s"] = benchmark::Counter(static_cast<double>(state.iterations()) / kMatchFrames,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["snakes"] = static_cast<double>(SpriteManager::getInstance()->getSnakeNum());
    SpriteManager::getInstance()->clearAllData();
    director->reset();
}

void BM_WorldFrame(benchmark::State& state) { runFrames(state, 0, 0); }
void BM_WorldFrame_Food10x(benchmark::State& state) { runFrames(state, 3600, 0); }
void BM_WorldFrame_Food100x(benchmark::State& state) { runFrames(state, 39600, 0); }
void BM_WorldFrame_100Snakes(benchmark::State& state) { runFrames(state, 0, 90); }

} // namespace

BENCHMARK(BM_WorldFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorldFrame_Food10x)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorldFrame_Food100x)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorldFrame_100Snakes)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
