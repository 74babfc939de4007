// Offscreen frames of an arena-like scene: the cost of walking, culling and batching.
#include <benchmark/benchmark.h>
#include <SDL.h>
#include "engine/app/Director.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/RefPtr.h"
#include "engine/media/Renderer.h"
#include "engine/media/Sprite.h"
#include "engine/media/SpriteBatchNode.h"
#include "engine/media/Texture.h"
#include "engine/platform/sdl/SdlTexture.h"
#include "engine/scene/Scene.h"

namespace {

// SDL_MapRGBA packs the colour for this surface's own format; alpha 255 makes it opaque.
kite::Texture* solidTexture(int w, int h, Uint8 r, Uint8 g, Uint8 b, const char* name) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, r, g, b, 255));
    return kite::SdlPicture::fromSurface(s, name);
}

// 676 background tiles of 480 x 480 (a few on screen), 400 food balls, 10 rotated big balls.
void BM_ArenaFrame(benchmark::State& state) {
    kite::Director* d = kite::Director::getInstance();
    // Starts from a reset director, so that a scene or renderer set earlier does not carry over
    // into this run.
    d->reset();
    d->setRenderer(kite::Renderer::createOffscreen(1024, 576));
    // These references keep the scene and textures alive when the autorelease pool is drained
    // below.
    kite::RefPtr<kite::Scene> scene = kite::Scene::create();
    kite::RefPtr<kite::Texture> tile = solidTexture(480, 480, 20, 30, 40, "tile");
    kite::RefPtr<kite::Texture> food = solidTexture(20, 20, 200, 80, 80, "food");
    kite::RefPtr<kite::Texture> ball = solidTexture(256, 256, 240, 200, 40, "ball");
    kite::Node* map = kite::Node::create();
    // Brings map x 1184 to 2208 and y 1184 to 1760 into the 1024 x 576 frame.
    map->setPosition(-1184, -1184);
    scene->addChild(map);
    kite::Node* tiles = kite::Node::create();
    map->addChild(tiles);
    // 26 rows by 26 columns, from -4800 to 7680 on each axis, so nearly all tiles are there to be
    // culled.
    for (int i = -10; i <= 15; ++i)
        for (int j = -10; j <= 15; ++j) {
            kite::Sprite* s = kite::Sprite::createWithTexture(tile.get());
            // With the anchor at the corner, tiles placed 480 apart meet edge to edge.
            s->setAnchorPoint({0, 0});
            s->setPosition(480.f * j, 480.f * i);
            tiles->addChild(s);
        }
    kite::Node* foods = kite::Node::create();
    map->addChild(foods);
    for (int k = 0; k < 400; ++k) {
        kite::Sprite* s = kite::Sprite::createWithTexture(food.get());
        // Scatters the food without a random generator, so each run draws the same scene: k = 1
        // lands at (2159, 1049).
        s->setPosition(static_cast<float>((k * 7919) % 2880), static_cast<float>((k * 104729) % 2880));
        foods->addChild(s);
    }
    for (int k = 0; k < 10; ++k) {
        kite::Sprite* s = kite::Sprite::createWithTexture(ball.get());
        // The centres run from (1300, 1400) to (2020, 1580), and each ball is 76.8 wide after
        // scaling, so all ten lie in the frame.
        s->setPosition(1300.f + 80.f * k, 1400.f + 20.f * k);
        s->setScale(0.3f);
        s->setRotation(17.f * k);
        map->addChild(s, 3);
    }
    // Clears what building the scene left in the pool before timing starts.
    kite::AutoreleasePool::current().drain();
    kite::Renderer* r = d->getRenderer();
    // Nothing moves between iterations, so every one draws the same scene.
    for (auto _ : state) r->renderFrame(scene.get());
    state.counters["quads"] = static_cast<double>(r->quadsDrawn());
    state.counters["batches"] = static_cast<double>(r->batchesDrawn());
    // Lets go of the scene before the director is reset.
    scene.reset();
    d->reset();
}
BENCHMARK(BM_ArenaFrame)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
