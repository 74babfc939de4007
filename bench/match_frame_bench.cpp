// One full match frame (world step, HUD, ranking, drawing to a 1024 x 576 offscreen target),
// against the floor of one opaque full-screen copy on the same target.
#include <cmath>
#include <benchmark/benchmark.h>
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "profile/ProfileLocation.h"
#include "app/MainScene.h"
#include "screen/SceneManager.h"
#include "screen/SoundManager.h"
#include "engine/app/Director.h"
#include "engine/base/Random.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/Resources.h"
#include "engine/media/Renderer.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/media/Texture.h"
#include "engine/platform/sdl/SdlRenderDevice.h"
#include "engine/platform/sdl/SdlTexture.h"
#include "engine/base/RefPtr.h"
#include "engine/scene/Scene.h"
#include "match/GameLayer.h"
#include "profile/DataManager.h"
#include "match/JoyStick.h"
#include "world/SnakeMap.h"

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 576;
constexpr float kFrame = 1.f / 60.f;

struct World {
    std::string profileDir;
    MainScene* scene = nullptr;
};

World& world() {
    static World w = [] {
        World made;
        kite::Director* director = kite::Director::getInstance();
        director->reset();
        kite::Resources::instance().setRoot(BREVON_RESOURCE_DIR);
        kite::Resources::instance().setSearchPaths({"audio", "image", "ui", "skin"});
        director->getSpriteFrameCache().addSpriteFramesWithFile("skin_invi_deco.json");
        director->getSpriteFrameCache().addSpriteFramesWithFile("skin.json");
        char pattern[] = "/tmp/brevon-bench-XXXXXX";
        if (mkdtemp(pattern)) made.profileDir = pattern;
        ProfileLocation::useFolder(made.profileDir);
        director->setRenderer(kite::Renderer::createOffscreen(kWidth, kHeight));
        director->setDrawEveryFrame(true);
        kite::random::seed(7);
        made.scene = MainScene::createScene();
        made.scene->retain();
        director->runWithScene(made.scene);
        return made;
    }();
    return w;
}

GameLayer* startMatch() {
    World& w = world();
    SceneManager::getInstance()->addLayer(GameLayer::createLayer());
    auto* game = dynamic_cast<GameLayer*>(w.scene->getChildByName("GameLayer"));
    kite::Director::getInstance()->stepFrame(kFrame);
    return game;
}

void matchFrames(benchmark::State& state, bool keepHud) {
    GameLayer* game = startMatch();
    if (!game || !game->getJoyStick()) {
        state.SkipWithError("no match");
        return;
    }
    kite::Director* director = kite::Director::getInstance();
    float heading = 0.f;
    int frames = 0;
    kite::Renderer* renderer = director->getRenderer();
    renderer->setKeepingComposedChildren(keepHud);
    const uint64_t madeBefore = renderer->cachedPicturesMade();
    const uint64_t composedBefore = renderer->keptPicturesComposed();
    for (auto _ : state) {
        heading += 0.0175f;
        if (heading > 6.2831853f) heading -= 6.2831853f;
        // Circling, steered as keys steer: the stick pushed to its rim.
        game->getJoyStick()->pushToRim({std::cos(heading), std::sin(heading)});
        director->stepFrame(kFrame);
        if (++frames == 30000 || game->getIsGameOver()) {
            state.PauseTiming();
            game = startMatch();
            frames = 0;
            state.ResumeTiming();
        }
    }
    // Pictures made for the drawn-picture cache per frame, and its size at the end.
    state.counters["made_per_frame"] = static_cast<double>(renderer->cachedPicturesMade() - madeBefore) /
                                       static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.counters["cache_MB"] = static_cast<double>(renderer->cachedPictureBytes()) / (1 << 20);
    // Kept pictures of the HUD drawn anew per frame (the rest of the time they are only copied).
    state.counters["kept_per_frame"] = static_cast<double>(renderer->keptPicturesComposed() - composedBefore) /
                                       static_cast<double>(std::max<int64_t>(1, state.iterations()));
    renderer->setKeepingComposedChildren(true);
}
void BM_MatchFrame(benchmark::State& state) { matchFrames(state, true); }
// The same with the HUD drawn part by part every frame (as on targets that keep no pictures).
void BM_MatchFrameHudRedrawn(benchmark::State& state) { matchFrames(state, false); }
BENCHMARK(BM_MatchFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MatchFrameHudRedrawn)->Unit(benchmark::kMicrosecond);

// The parts of a frame: the step without drawing, the drawing of a still frame, and the drawing
// of the HUD alone (arena hidden).
void BM_MatchStepOnly(benchmark::State& state) {
    GameLayer* game = startMatch();
    if (!game) return state.SkipWithError("no match");
    kite::Director* director = kite::Director::getInstance();
    director->setDrawEveryFrame(false);
    float heading = 0.f;
    for (auto _ : state) {
        heading += 0.0175f;
        if (heading > 6.2831853f) heading -= 6.2831853f;
        // Circling, steered as keys steer: the stick pushed to its rim.
        game->getJoyStick()->pushToRim({std::cos(heading), std::sin(heading)});
        director->stepFrame(kFrame);
        if (game->getIsGameOver()) {
            state.PauseTiming();
            game = startMatch();
            state.ResumeTiming();
        }
    }
    director->setDrawEveryFrame(true);
}
BENCHMARK(BM_MatchStepOnly)->Unit(benchmark::kMicrosecond);

void drawStill(benchmark::State& state, bool hudOnly) {
    GameLayer* game = startMatch();
    if (!game) return state.SkipWithError("no match");
    kite::Node* play = game->getSnakeMap() ? game->getSnakeMap()->getParent() : nullptr;
    if (hudOnly && play) play->setVisible(false);
    kite::Director* director = kite::Director::getInstance();
    kite::Renderer* renderer = director->getRenderer();
    for (auto _ : state) renderer->renderFrame(director->getRunningScene());
    if (play) play->setVisible(true);
}
void BM_MatchDrawOnly(benchmark::State& state) { drawStill(state, false); }
void BM_MatchDrawHudOnly(benchmark::State& state) { drawStill(state, true); }
BENCHMARK(BM_MatchDrawOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MatchDrawHudOnly)->Unit(benchmark::kMicrosecond);

// The floor: one opaque full-screen picture copied onto the same target.
void BM_FullScreenCopyFloor(benchmark::State& state) {
    world();
    kite::Renderer* renderer = kite::Director::getInstance()->getRenderer();
    SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, kite::SdlPicture::kPixelFormat);
    if (!pixels) return state.SkipWithError("no surface");
    SDL_FillRect(pixels, nullptr, SDL_MapRGBA(pixels->format, 50, 100, 75, 255));
    kite::RefPtr<kite::Texture> picture = kite::SdlPicture::fromSurface(pixels, "floor");
    const kite::Size design = kite::Director::getInstance()->getVisibleSize();
    const kite::Rect whole(0, 0, static_cast<float>(kWidth), static_cast<float>(kHeight));
    const kite::Affine identity;
    // A drawn frame sets the renderer's mapping onto the target: without one (this benchmark run
    // alone) every quad falls outside it and nothing is copied.
    renderer->renderFrame(nullptr);
    for (auto _ : state) {
        renderer->drawQuad(picture.get(), whole, identity, design.width, design.height, 1.f, 1.f, 1.f, 1.f);
        SDL_RenderFlush(static_cast<kite::SdlRenderDevice&>(renderer->device()).sdl());
    }
    // The copy must have reached the target, or the floor measured nothing.
    const kite::Color4B corner = renderer->pixelAt(kWidth - 1, kHeight - 1);
    if (corner.r != 50 || corner.g != 100 || corner.b != 75) state.SkipWithError("the copy did not reach the target");
}
BENCHMARK(BM_FullScreenCopyFloor)->Unit(benchmark::kMicrosecond);

// Prints the usual table, then the ratio of the medians.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                medians[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto frame = medians.find("BM_MatchFrame");
        auto floor = medians.find("BM_FullScreenCopyFloor");
        if (frame != medians.end() && floor != medians.end() && floor->second > 0) {
            std::printf("median match frame %.1f us, median opaque full-screen copy %.1f us, ratio %.2f (aim: under 1000 us, at most 6)\n",
                        frame->second, floor->second, frame->second / floor->second);
            for (const char* part :
                 {"BM_MatchFrameHudRedrawn", "BM_MatchStepOnly", "BM_MatchDrawOnly", "BM_MatchDrawHudOnly"}) {
                auto it = medians.find(part);
                if (it != medians.end()) {
                    std::printf("  %s %.1f us (%.2f x the copy)\n", part, it->second, it->second / floor->second);
                }
            }
        }
    }
    std::map<std::string, double> medians;
};

} // namespace

int main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    bool repetitionsGiven = false, formatGiven = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]).rfind("--benchmark_repetitions", 0) == 0) repetitionsGiven = true;
        if (std::string(argv[i]).rfind("--benchmark_format", 0) == 0) formatGiven = true;
    }
    std::string repetitions = "--benchmark_repetitions=7";
    if (!repetitionsGiven) args.push_back(repetitions.data());
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    // The ratio table is for people; a format asked for (scripts) gets the plain output.
    RatioReporter reporter;
    if (formatGiven) {
        benchmark::RunSpecifiedBenchmarks();
    } else {
        benchmark::RunSpecifiedBenchmarks(&reporter);
    }
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(world().profileDir, ec);
    return 0;
}
