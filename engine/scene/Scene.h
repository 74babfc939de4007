#pragma once
#include "engine/scene/Node.h"

namespace kite {

// The root of a drawable tree; content size is the visible size.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    const char* kindName() const override { return "Scene"; }
};

} // namespace kite
