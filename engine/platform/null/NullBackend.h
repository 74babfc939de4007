#pragma once
// The null backend's class for each part of the platform interface, in one place: a test checks
// that each implements the whole of its part.
#include <tuple>
#include "engine/platform/null/NullAppLoop.h"
#include "engine/platform/null/NullAudioPlayer.h"
#include "engine/platform/null/NullInputInjector.h"
#include "engine/platform/null/NullPicture.h"
#include "engine/platform/null/NullPlatform.h"
#include "engine/platform/null/NullRenderDevice.h"
#include "engine/platform/null/NullStorage.h"

namespace kite {

struct NullBackend {
    using PlatformClass = NullPlatform;
    using LoopClass = NullAppLoop;
    using StorageClass = NullStorage;
    using PictureClass = NullPicture;
    using InputClass = NullInputInjector;
    using AudioClass = NullAudioPlayer;
    using DeviceClasses = std::tuple<NullRenderDevice>;
};

} // namespace kite
