#pragma once
// What the renderer remembers of a node that keeps its children composed: how each part (a
// child, or the node's own picture) drew in the frames before, and its kept picture.
#include <cstdint>
#include <memory>
#include <vector>
#include "engine/platform/KeptPicture.h"
#include "engine/media/Renderer.h"

namespace kite {

struct Renderer::Composition {
    struct Part {
        // Null for the node's own picture. The pointer with its order of arrival names one
        // child for good (a freed child's place may be taken by another).
        const Node* node = nullptr;
        uint64_t arrival = 0;
        uint64_t signature = 0;
        // One bit a frame, newest lowest: set when the part drew differently from the frame before.
        uint8_t changes = 0;
        // It leaves a clip set for the parts after it (a clipping panel's own picture).
        bool setsClip = false;
        // The part kept drawn, and what it showed then (with the target it was drawn for).
        std::unique_ptr<KeptPicture> picture;
        uint64_t pictureSignature = 0;
        bool pictureDrawn = false;
        // Drawn again next frame: it met pictures that will be drawn another way from then on.
        bool again = false;
    };
    std::vector<Part> parts;
    // Scratch of one frame, kept for its storage.
    std::vector<Part> nextParts;
    bool usedThisFrame = false;
};

} // namespace kite
