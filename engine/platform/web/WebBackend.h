#pragma once
// The browser backend's class for each part of the platform interface, in one place: a check
// built with the browser build makes sure each implements the whole of its part.
#include <tuple>
#include "engine/platform/web/WebAppLoop.h"
#include "engine/platform/web/WebAudioPlayer.h"
#include "engine/platform/web/WebGlDevice.h"
#include "engine/platform/web/WebInputInjector.h"
#include "engine/platform/web/WebPicture.h"
#include "engine/platform/web/WebPlatform.h"
#include "engine/platform/web/WebStorage.h"

namespace kite {

struct WebBackend {
    using PlatformClass = WebPlatform;
    using LoopClass = WebAppLoop;
    using StorageClass = web::WebStorage;
    using PictureClass = WebPicture;
    using InputClass = WebInputInjector;
    using AudioClass = WebAudioPlayer;
    using DeviceClasses = std::tuple<WebGlDevice>;
};

} // namespace kite
