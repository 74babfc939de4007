/*
 * Supplies the engine's platform services from their browser versions. Pictures go to WebPicture,
 * whose pixels need no device yet, and the names passed with them are ignored. What the browser
 * backend does not offer is answered plainly: an offscreen device is null, and scripted input gets
 * an injector whose input calls log a warning and return false.
 */
#include "engine/platform/web/WebPlatform.h"
#include "engine/audio/SilentAudioPlayer.h"
#include "engine/base/Log.h"
#include "engine/platform/web/WebInputInjector.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/platform/RenderDevice.h"
#include "engine/platform/web/WebAudioPlayer.h"
#include "engine/platform/web/WebPicture.h"

namespace kite {

std::unique_ptr<NativePicture> WebPlatform::decodePicture(const std::string& bytes, const std::string&, int& width,
                                                          int& height, std::string& error) {
    return WebPicture::decode(bytes, width, height, error);
}

std::unique_ptr<NativePicture> WebPlatform::copyPixels(const uint8_t* rgba, int width, int height, const std::string&) {
    return WebPicture::copy(rgba, width, height);
}

std::unique_ptr<RenderDevice> WebPlatform::makeOffscreenDevice(int, int) {
    logError("media", "no offscreen target in the browser");
    return nullptr;
}

std::unique_ptr<InputInjector> WebPlatform::makeInputInjector() { return std::make_unique<WebInputInjector>(); }

bool WebInputInjector::refuse() {
    logWarning("input", "no scripted input devices in the browser");
    return false;
}

// When Web Audio cannot be opened the silent player takes its place, so callers get a player
// either way.
std::unique_ptr<AudioPlayer> WebPlatform::openAudio() {
    if (std::unique_ptr<WebAudioPlayer> player = WebAudioPlayer::open()) return player;
    return std::make_unique<SilentAudioPlayer>();
}

std::unique_ptr<Platform> makeWebPlatform() { return std::make_unique<WebPlatform>(); }

} // namespace kite
