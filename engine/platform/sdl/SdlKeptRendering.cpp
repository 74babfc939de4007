// Kept pictures on the desktop backend: software targets draw the parts onto the two pictures of
// the kept canvas (see SdlKeptPicture.h) through the very same drawing paths, by pointing the
// target surface at them meanwhile. GPU targets keep none: the parts are drawn every frame.
#include <SDL.h>
#include <memory>
#include "engine/media/Renderer.h"
#include "engine/platform/sdl/SdlKeptPicture.h"
#include "engine/platform/sdl/SdlRenderDevice.h"

namespace kite {

namespace {

// A surface written straight through its pixels: not locked, not run-length coded.
bool writable(const SDL_Surface* s) { return s && s->pixels && !SDL_MUSTLOCK(s); }

} // namespace

std::unique_ptr<KeptPicture> Renderer::newKeptPicture() {
    if (!device_->software || !writable(device_->drawSurface())) return nullptr;
    return std::make_unique<SdlKeptPicture>();
}

bool Renderer::composeKept(KeptPicture& picture, const std::function<void()>& drawParts) {
    Device& b = *device_;
    auto& kept = static_cast<SdlKeptPicture&>(picture);
    flush();
    b.settleClear();
    SDL_RenderFlush(b.sdl);
    SDL_Surface* target = b.drawSurface();
    if (!writable(target) || !b.keptCanvas.prepare(*target)) {
        // Drawn straight onto the target this time; tried again next frame.
        kept.clear();
        drawParts();
        return false;
    }
    const uint64_t sightings = b.looks ? b.looks->firstSightings() : 0;
    void* const pixels = target->pixels;
    b.composingKept = true;
    auto drawOnto = [&](Uint32* canvas) {
        target->pixels = canvas;
        drawParts();
        flush();
        SDL_RenderFlush(b.sdl);
    };
    drawOnto(b.keptCanvas.pixels());
    b.keptCanvas.keepBlackAndWhiten();
    // The parts count once among the frame's quads.
    const uint64_t quads = quads_, batches = batches_;
    drawOnto(b.keptCanvas.pixels());
    quads_ = quads;
    batches_ = batches;
    target->pixels = pixels;
    b.composingKept = false;
    kept.build(b.keptCanvas);
    b.keptCanvas.wipe();
    return !b.looks || b.looks->firstSightings() == sightings;
}

void Renderer::showKept(const KeptPicture& picture) {
    Device& b = *device_;
    const auto& kept = static_cast<const SdlKeptPicture&>(picture);
    if (kept.isEmpty()) return;
    flush();
    b.settleClear();
    SDL_RenderFlush(b.sdl);
    SDL_Surface* target = b.drawSurface();
    if (!writable(target)) return;
    kept.drawOnto(static_cast<Uint32*>(target->pixels), target->pitch / 4, target->w, target->h);
    ++quads_;
    countRun(&picture);
}

} // namespace kite
