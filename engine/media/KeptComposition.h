#pragma once
// What the renderer remembers of a node that keeps its children composed: how each part (a
// child, or the node's own picture) drew in the frames before, and the kept pictures of the runs
// of still parts.
#include <cstdint>
#include <memory>
#include <vector>
#include "engine/media/KeptPicture.h"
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
    };
    struct Run {
        uint64_t signature = 0;
        bool drawn = false;
        // Drawn again next frame: it met pictures that will be drawn another way from then on.
        bool again = false;
        std::unique_ptr<KeptPicture> picture;
    };
    std::vector<Part> parts;
    std::vector<Run> runs;
    // Scratch of one frame, kept for its storage.
    std::vector<Part> nextParts;
    std::vector<size_t> pending;
    bool usedThisFrame = false;
};

} // namespace kite
