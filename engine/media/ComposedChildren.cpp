// Children kept composed: each frame every part (child, or the node's own picture) is signed;
// a part that keeps changing moves (an arena, a stick under the finger) and is drawn as usual;
// the runs of still parts between them are drawn from kept pictures, drawn anew only when a part
// of the run changed.
#include <bit>
#include <cstring>
#include "engine/media/KeptComposition.h"
#include "engine/media/KeptPicture.h"
#include "engine/media/Renderer.h"
#include "engine/scene/Node.h"

namespace kite {

namespace {

// Changed in the last two frames, or in three of the last eight: moving. A part that changes
// now and then (a clock, a pressed button) stays kept.
bool isMoving(uint8_t changes) { return (changes & 3u) == 3u || std::popcount(changes) >= 3; }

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
        const SigningState before = beginSigning();
        drawPart(i);
        part.signature = endSigning(before);
        const Composition::Part* last = nullptr;
        if (i < c.parts.size() && c.parts[i].node == part.node && c.parts[i].arrival == part.arrival) {
            last = &c.parts[i];
        } else {
            for (const Composition::Part& p : c.parts)
                if (p.node == part.node && p.arrival == part.arrival) last = &p;
        }
        const bool changed = !last || last->signature != part.signature;
        part.changes = static_cast<uint8_t>((last ? last->changes << 1 : 0) | (changed ? 1 : 0));
        c.nextParts.push_back(part);
    }
    c.parts.swap(c.nextParts);

    size_t run = 0;
    auto drawRun = [&]() {
        if (c.pending.empty()) return;
        if (run == c.runs.size()) c.runs.emplace_back();
        Composition::Run& kept = c.runs[run++];
        if (!kept.picture) kept.picture = newKeptPicture();
        if (!kept.picture) {
            for (size_t i : c.pending) drawPart(i);
            c.pending.clear();
            return;
        }
        // The run's parts, how they draw, and the target they were drawn for.
        const SigningState before = beginSigning();
        const int target[] = {targetWidth(), targetHeight(), static_cast<int>(clipDepth())};
        mix(target, sizeof target);
        for (size_t i : c.pending) {
            const Composition::Part& p = c.parts[i];
            const uint64_t values[] = {reinterpret_cast<uintptr_t>(p.node), p.arrival, p.signature};
            mix(values, sizeof values);
        }
        const uint64_t signature = endSigning(before);
        if (!kept.drawn || kept.again || kept.signature != signature) {
            composing_ = true;
            kept.again = !composeKept(*kept.picture, [&] {
                for (size_t i : c.pending) drawPart(i);
            });
            composing_ = false;
            kept.signature = signature;
            kept.drawn = true;
            ++keptComposed_;
        }
        showKept(*kept.picture);
        ++keptShown_;
        c.pending.clear();
    };
    for (size_t i = 0; i < count; ++i) {
        if (c.parts[i].signature == nothing) continue;
        if (isMoving(c.parts[i].changes)) {
            drawRun();
            drawPart(i);
        } else {
            c.pending.push_back(i);
        }
    }
    drawRun();
    // Runs no longer there let their pictures go.
    c.runs.resize(run);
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
