#pragma once
// The desktop backend's class for each part of the platform interface, in one place: a test
// checks that each implements the whole of its part.
#include <tuple>
#include "engine/platform/sdl/DiskStorage.h"
#include "engine/platform/sdl/SdlAppLoop.h"
#include "engine/platform/sdl/SdlAudioPlayer.h"
#include "engine/platform/sdl/SdlGpuDevice.h"
#include "engine/platform/sdl/SdlPlatform.h"
#include "engine/platform/sdl/SdlSoftwareDevice.h"
#include "engine/platform/sdl/SdlTexture.h"
#include "engine/platform/sdl/SyntheticInput.h"

namespace kite {

struct SdlBackend {
    using PlatformClass = SdlPlatform;
    using LoopClass = SdlAppLoop;
    using StorageClass = DiskStorage;
    using PictureClass = SdlPicture;
    using InputClass = SyntheticInput;
    using AudioClass = SdlAudioPlayer;
    using DeviceClasses = std::tuple<SdlGpuDevice, SdlSoftwareDevice>;
};

} // namespace kite
