#pragma once
#include "engine/scene/Node.h"

namespace kite {

// A full-screen node (content size = visible size, anchor (0, 0)) that screens derive from.
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
    const char* kindName() const override { return "Layer"; }
};

} // namespace kite
