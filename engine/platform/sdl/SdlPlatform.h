#pragma once
// The desktop backend (SDL2, SDL_image, SDL_mixer): windows or headless runs, the GPU and
// software devices, real and scripted input, the sound card, and files on the machine's disk.
#include <memory>
#include "engine/platform/Platform.h"

namespace kite {

std::unique_ptr<Platform> makeSdlPlatform();

} // namespace kite
