#pragma once
// The browser backend (emscripten): the page's canvas through WebGL, html5 input, Web Audio,
// stb_image pictures, and the data folder kept in the browser's storage.
#include <memory>
#include "engine/platform/Platform.h"
#include "engine/platform/web/WebAppLoop.h"
#include "engine/platform/web/WebStorage.h"

namespace kite {

class WebPlatform final : public Platform {
public:
    const char* name() const override { return "web"; }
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
    WebAppLoop loop_;
    // Where applications keep their data in the page's file system (XDG_DATA_HOME).
    web::WebStorage storage_{"/home/web_user/.local/share"};
};

std::unique_ptr<Platform> makeWebPlatform();

} // namespace kite
