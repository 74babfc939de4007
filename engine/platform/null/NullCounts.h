#pragma once
// What the engine asked of the null backend, call by call: all it does is count.
#include <cstdint>

namespace kite {

struct NullCounts {
    // The loop.
    uint64_t runs = 0, framesRun = 0, viewsMade = 0, windowEvents = 0;
    // The device.
    uint64_t framesBegun = 0, framesShown = 0, quads = 0, solids = 0, clips = 0, flushes = 0, clears = 0;
    uint64_t screenshots = 0, pixelReads = 0, texturesPrepared = 0, texturesDropped = 0;
    // Pictures, input, sound and storage.
    uint64_t picturesDecoded = 0, picturesCopied = 0, inputs = 0, musicPlayed = 0, effectsPlayed = 0;
    uint64_t restores = 0, syncs = 0;
};

} // namespace kite
