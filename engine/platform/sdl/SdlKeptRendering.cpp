// Kept pictures on the software device: the parts are drawn onto the kept canvas (see
// SdlKeptPicture.h) through the very same drawing paths, by pointing the target surface at it
// meanwhile.
#include <SDL.h>
#include <memory>
#include "engine/platform/sdl/SdlKeptPicture.h"
#include "engine/platform/sdl/SdlSoftwareDevice.h"

namespace kite {

namespace {

// A surface written straight through its pixels: not locked, not run-length coded.
bool writable(const SDL_Surface* s) { return s && s->pixels && !SDL_MUSTLOCK(s); }

} // namespace

std::unique_ptr<KeptPicture> SdlSoftwareDevice::newKeptPicture() {
    if (!writable(drawSurface())) return nullptr;
    return std::make_unique<SdlKeptPicture>();
}

bool SdlSoftwareDevice::composeKept(KeptPicture& picture, const std::function<void()>& drawParts) {
    auto& kept = static_cast<SdlKeptPicture&>(picture);
    flush();
    settleClear();
    SDL_RenderFlush(sdl());
    SDL_Surface* target = drawSurface();
    if (!writable(target) || !keptCanvas_.prepare(*target)) {
        // Drawn straight onto the target this time; tried again next frame.
        kept.clear();
        drawParts();
        return false;
    }
    const uint64_t sightings = looks_->firstSightings();
    void* const pixels = target->pixels;
    composingKept_ = true;
    auto drawOnto = [&](Uint32* canvas) {
        target->pixels = canvas;
        drawParts();
        flush();
        SDL_RenderFlush(sdl());
    };
    drawOnto(keptCanvas_.pixels());
    keptCanvas_.keepBlackAndWhiten();
    drawOnto(keptCanvas_.pixels());
    target->pixels = pixels;
    composingKept_ = false;
    kept.build(keptCanvas_);
    keptCanvas_.wipe();
    return looks_->firstSightings() == sightings;
}

void SdlSoftwareDevice::showKept(const KeptPicture& picture) {
    const auto& kept = static_cast<const SdlKeptPicture&>(picture);
    if (kept.isEmpty()) return;
    flush();
    settleClear();
    SDL_RenderFlush(sdl());
    SDL_Surface* target = drawSurface();
    if (!writable(target)) return;
    kept.drawOnto(static_cast<Uint32*>(target->pixels), target->pitch / 4, target->w, target->h);
}

} // namespace kite
