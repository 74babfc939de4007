/*
 * Supplies the engine's platform services from SDL: pictures decoded from memory or copied from
 * raw pixels, an offscreen device, injected input and sound. Both picture paths build an SDL
 * surface and pass it to SdlPicture::adopt, and callers see only the engine's abstract types.
 */
#include "engine/platform/sdl/SdlPlatform.h"
#include <SDL.h>
#include <SDL_image.h>
#include <cstring>
#include "engine/audio/DeferredAudioPlayer.h"
#include "engine/audio/SilentAudioPlayer.h"
#include "engine/platform/sdl/SdlAppLoop.h"
#include "engine/platform/sdl/SdlAudioPlayer.h"
#include "engine/platform/sdl/SdlRenderDevice.h"
#include "engine/platform/sdl/SdlTexture.h"
#include "engine/platform/sdl/SyntheticInput.h"

namespace kite {

std::unique_ptr<NativePicture> SdlPlatform::decodePicture(const std::string& bytes, const std::string& name, int& width,
                                                          int& height, std::string& error) {
    // The stream only reads from bytes, without copying them; the final 1 makes SDL_image close
    // it, whether or not decoding succeeds.
    SDL_Surface* surface = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!surface) {
        error = IMG_GetError();
        return nullptr;
    }
    // Read before the surface is handed to adopt, after which this function no longer touches it.
    width = surface->w;
    height = surface->h;
    std::unique_ptr<SdlPicture> picture = SdlPicture::adopt(surface, name);
    if (!picture) error = "out of memory";
    return picture;
}

std::unique_ptr<NativePicture> SdlPlatform::copyPixels(const uint8_t* rgba, int width, int height,
                                                       const std::string& name) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return nullptr;
    // Copied row by row because SDL may pad the surface's rows, while the source is packed
    // tightly: at width 3 each source row starts 12 bytes after the last.
    for (int y = 0; y < height; ++y)
        std::memcpy(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch, rgba + size_t(y) * width * 4,
                    size_t(width) * 4);
    return SdlPicture::adopt(surface, name);
}

std::unique_ptr<RenderDevice> SdlPlatform::makeOffscreenDevice(int width, int height) {
    return SdlRenderDevice::offscreen(width, height);
}

std::unique_ptr<InputInjector> SdlPlatform::makeInputInjector() { return std::make_unique<SyntheticInput>(); }

// The sound device opens beside the first frames, not before them.
std::unique_ptr<AudioPlayer> SdlPlatform::openAudio() {
    // SDL's audio is started by the loop on the main thread; the thread only opens the device.
    // SdlAudioPlayer says why when there is none; the application then goes on silently.
    if (!SDL_WasInit(SDL_INIT_AUDIO)) return std::make_unique<SilentAudioPlayer>();
    // The device is opened inside the callback, so this call returns without waiting for it.
    return std::make_unique<DeferredAudioPlayer>([]() -> std::unique_ptr<AudioPlayer> { return SdlAudioPlayer::openDevice(); });
}

std::unique_ptr<Platform> makeSdlPlatform() { return std::make_unique<SdlPlatform>(); }

} // namespace kite
