#pragma once
// The desktop backend (SDL2, SDL_image, SDL_mixer): windows or headless runs, the GPU and
// software devices, real and scripted input, the sound card, and files on the machine's disk.
#include <memory>
#include "engine/platform/Platform.h"
#include "engine/platform/sdl/DiskStorage.h"
#include "engine/platform/sdl/SdlAppLoop.h"

namespace kite {

class SdlPlatform final : public Platform {
public:
    const char* name() const override { return "sdl"; }
    AppLoop& loop() override { return loop_; }
    Storage& storage() override { return storage_; }
    std::unique_ptr<NativePicture> decodePicture(const std::string& bytes, const std::string& name, int& width,
                                                 int& height, std::string& error) override;
    std::unique_ptr<NativePicture> copyPixels(const uint8_t* rgba, int width, int height,
                                              const std::string& name) override;
    std::unique_ptr<RenderDevice> makeOffscreenDevice(int width, int height) override;
    std::unique_ptr<InputInjector> makeInputInjector() override;
    std::unique_ptr<AudioPlayer> openAudio() override;

private:
    SdlAppLoop loop_;
    DiskStorage storage_;
};

std::unique_ptr<Platform> makeSdlPlatform();

} // namespace kite
