// Children kept composed: each frame every part (child, or the node's own picture) is signed;
// a part that keeps changing moves (an arena, a stick under the finger) and is drawn as usual;
// a still one is drawn from its kept picture, drawn anew only when the part changed (the score
// changing redraws the score, not the board).
#include <bit>
#include <cstring>
#include "engine/media/KeptComposition.h"
#include "engine/platform/KeptPicture.h"
#include "engine/media/Renderer.h"
#include "engine/scene/Node.h"

namespace kite {

namespace {

// Changed in the last two frames, or in three of the last eight: moving. A part that changes
// now and then (a clock, a pressed button) stays kept.
bool isMoving(uint8_t changes) { return (changes & 3u) == 3u || std::popcount(changes) >= 3; }

// A part moving for long is signed one frame in this many.
constexpr uint64_t kMovingCheck = 4;

} // namespace

void Renderer::visitComposed(Node* node, const Affine& world, float r, float g, float b, float a) {
    std::unique_ptr<Composition>& slot = compositions_[node];
    if (!slot) slot = std::make_unique<Composition>();
    Composition& c = *slot;
    c.usedThisFrame = true;

    // The parts in drawing order: children of negative z-order, the node itself, the rest.
    const std::vector<Node*>& children = node->sortedChildren();
    size_t firstAbove = 0;
    while (firstAbove < children.size() && children[firstAbove]->getLocalZOrder() < 0) ++firstAbove;
    const size_t count = children.size() + 1;
    auto partNode = [&](size_t i) -> Node* {
        if (i < firstAbove) return children[i];
        if (i == firstAbove) return nullptr;
        return children[i - 1];
    };
    auto drawPart = [&](size_t i) {
        if (Node* child = partNode(i)) visit(child, world, r, g, b, a);
        else node->draw(*this, world, r, g, b, a);
    };

    // How each part draws now, against how it drew before. A part that draws nothing (hidden,
    // or a node without a picture of its own) is left out.
    const uint64_t nothing = endSigning(beginSigning());
    c.nextParts.clear();
    for (size_t i = 0; i < count; ++i) {
        const Node* child = partNode(i);
        Composition::Part part;
        part.node = child;
        part.arrival = child ? child->getOrderOfArrival() : 0;
        Composition::Part* last = nullptr;
        if (i < c.parts.size() && c.parts[i].node == part.node && c.parts[i].arrival == part.arrival) {
            last = &c.parts[i];
        } else {
            for (Composition::Part& p : c.parts)
                if (p.node == part.node && p.arrival == part.arrival) last = &p;
        }
        bool changed = true;
        if (last && last->changes == 0xFF && frames_ % kMovingCheck != 0) {
            // Changed in each of the last eight frames: drawn as usual anyway, and only looked
            // at now and then to tell when it comes to rest (the whole arena is a part).
            part.signature = last->signature;
            part.setsClip = last->setsClip;
        } else {
            const SigningState before = beginSigning();
            drawPart(i);
            // A clip the node's own picture sets holds for the parts after it: drawn every frame.
            part.setsClip = signClips_ > 0;
            part.signature = endSigning(before);
            changed = !last || last->signature != part.signature;
        }
        part.changes = static_cast<uint8_t>((last ? last->changes << 1 : 0) | (changed ? 1 : 0));
        if (last) {
            part.picture = std::move(last->picture);
            part.pictureSignature = last->pictureSignature;
            part.pictureDrawn = last->pictureDrawn;
            part.again = last->again;
        }
        c.nextParts.push_back(std::move(part));
    }
    c.parts.swap(c.nextParts);

    // Each still part from its kept picture, drawn anew when the part changed; a moving one as usual.
    const int target[] = {targetWidth(), targetHeight(), static_cast<int>(clipDepth())};
    for (size_t i = 0; i < count; ++i) {
        Composition::Part& part = c.parts[i];
        if (part.signature == nothing) continue;
        if (isMoving(part.changes) || part.setsClip) {
            // Its picture would only be stale (an arena's is as big as the target).
            part.picture.reset();
            part.pictureDrawn = false;
            drawPart(i);
            continue;
        }
        if (part.changes & 1u) {
            // Changed (or new) this frame: drawn as usual, and kept from the next frame on if it
            // stays so. A frame drawn alone (a screenshot of a headless run) is drawn exactly as
            // the parts draw.
            drawPart(i);
            continue;
        }
        if (!part.picture) part.picture = device_->newKeptPicture();
        if (!part.picture) {
            drawPart(i);
            continue;
        }
        // The part as drawn, for the target it was drawn for.
        const SigningState before = beginSigning();
        mix(target, sizeof target);
        mix(&part.signature, sizeof part.signature);
        const uint64_t signature = endSigning(before);
        if (!part.pictureDrawn || part.again || part.pictureSignature != signature) {
            composing_ = true;
            // The device draws the part twice; its quads count once among the frame's.
            int passes = 0;
            uint64_t quads = 0, batches = 0;
            part.again = !device_->composeKept(*part.picture, [&] {
                if (passes++ == 1) {
                    quads = quads_;
                    batches = batches_;
                }
                drawPart(i);
                if (passes == 2) {
                    quads_ = quads;
                    batches_ = batches;
                }
            });
            composing_ = false;
            part.pictureSignature = signature;
            part.pictureDrawn = true;
            ++keptComposed_;
        }
        flush();
        device_->showKept(*part.picture);
        ++quads_;
        countRun(part.picture.get());
        ++keptShown_;
    }
}

void Renderer::dropUnusedCompositions() {
    for (auto it = compositions_.begin(); it != compositions_.end();) {
        if (!it->second->usedThisFrame) {
            it = compositions_.erase(it);
        } else {
            it->second->usedThisFrame = false;
            ++it;
        }
    }
}

} // namespace kite
