#include "engine/platform/sdl/SdlPlatform.h"
#include <SDL.h>
#include <SDL_image.h>
#include <cstring>
#include "engine/audio/DeferredAudioPlayer.h"
#include "engine/audio/SilentAudioPlayer.h"
#include "engine/platform/Storage.h"
#include "engine/platform/sdl/SdlAppLoop.h"
#include "engine/platform/sdl/SdlAudioPlayer.h"
#include "engine/platform/sdl/SdlRenderDevice.h"
#include "engine/platform/sdl/SdlTexture.h"
#include "engine/platform/sdl/SyntheticInput.h"

namespace kite {
namespace {

// The store's files are the machine's own: written through to disk, nothing to copy.
class DiskStorage final : public Storage {
public:
    void restore() override {}
    void sync() override {}
};

class SdlPlatform final : public Platform {
public:
    const char* name() const override { return "sdl"; }
    AppLoop& loop() override { return loop_; }
    Storage& storage() override { return storage_; }

    std::unique_ptr<NativePicture> decodePicture(const std::string& bytes, const std::string& name, int& width,
                                                 int& height, std::string& error) override {
        SDL_Surface* surface = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
        if (!surface) {
            error = IMG_GetError();
            return nullptr;
        }
        width = surface->w;
        height = surface->h;
        std::unique_ptr<SdlPicture> picture = SdlPicture::adopt(surface, name);
        if (!picture) error = "out of memory";
        return picture;
    }

    std::unique_ptr<NativePicture> copyPixels(const uint8_t* rgba, int width, int height,
                                              const std::string& name) override {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        if (!surface) return nullptr;
        for (int y = 0; y < height; ++y)
            std::memcpy(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch, rgba + size_t(y) * width * 4,
                        size_t(width) * 4);
        return SdlPicture::adopt(surface, name);
    }

    std::unique_ptr<RenderDevice> makeOffscreenDevice(int width, int height) override {
        return SdlRenderDevice::offscreen(width, height);
    }

    std::unique_ptr<InputInjector> makeInputInjector() override { return std::make_unique<SyntheticInput>(); }

    // The sound device opens beside the first frames, not before them.
    std::unique_ptr<AudioPlayer> openAudio() override {
        // SDL's audio is started by the loop on the main thread; the thread only opens the device.
        // SdlAudioPlayer says why when there is none; the application then goes on silently.
        if (!SDL_WasInit(SDL_INIT_AUDIO)) return std::make_unique<SilentAudioPlayer>();
        return std::make_unique<DeferredAudioPlayer>([]() -> std::unique_ptr<AudioPlayer> { return SdlAudioPlayer::openDevice(); });
    }

private:
    SdlAppLoop loop_;
    DiskStorage storage_;
};

} // namespace

std::unique_ptr<Platform> makeSdlPlatform() { return std::make_unique<SdlPlatform>(); }

} // namespace kite
