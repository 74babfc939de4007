/*
 * Makes the null backend's pictures, devices, input and audio. The device, input and audio objects
 * are handed the platform's own counts_ by reference, so the platform must outlive them. Pictures
 * carry no reference and are counted here as they are made.
 */
#include "engine/platform/null/NullPlatform.h"
#include "engine/base/Log.h"
#include "engine/media/PictureLimits.h"
#include "engine/platform/null/NullAudioPlayer.h"
#include "engine/platform/null/NullInputInjector.h"
#include "engine/platform/null/NullPicture.h"
#include "engine/platform/null/NullRenderDevice.h"

namespace kite {

std::unique_ptr<NativePicture> NullPlatform::decodePicture(const std::string& bytes, const std::string&, int& width,
                                                           int& height, std::string& error) {
    // Nothing is decoded: the size the file declares is all a picture without pixels has.
    int64_t w = 0, h = 0;
    // On failure width and height stay as the caller left them, error is set and nothing is
    // counted.
    if (!PictureLimits::declaredSize(bytes, w, h) || w <= 0 || h <= 0) {
        error = "not a PNG or JPEG picture";
        return nullptr;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    ++counts_.picturesDecoded;
    return std::make_unique<NullPicture>();
}

// The pixels and size are not looked at, so this succeeds for whatever it is given.
std::unique_ptr<NativePicture> NullPlatform::copyPixels(const uint8_t*, int, int, const std::string&) {
    ++counts_.picturesCopied;
    return std::make_unique<NullPicture>();
}

std::unique_ptr<RenderDevice> NullPlatform::makeOffscreenDevice(int width, int height) {
    // Either side at zero or below gives null, which createOffscreen's callers must expect.
    if (width <= 0 || height <= 0) {
        logError("media", "offscreen target of %d x %d pixels refused", width, height);
        return nullptr;
    }
    return std::make_unique<NullRenderDevice>(counts_, width, height);
}

std::unique_ptr<InputInjector> NullPlatform::makeInputInjector() { return std::make_unique<NullInputInjector>(counts_); }

std::unique_ptr<AudioPlayer> NullPlatform::openAudio() { return std::make_unique<NullAudioPlayer>(counts_); }

std::unique_ptr<Platform> makeNullPlatform() { return std::make_unique<NullPlatform>(); }

} // namespace kite
