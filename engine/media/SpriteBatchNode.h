#pragma once
// A node whose children are sprites of its one picture, drawn together in one batch.
#include <string>
#include "engine/base/RefPtr.h"
#include "engine/media/Texture.h"
#include "engine/scene/Node.h"

namespace kite {

class SpriteBatchNode : public Node {
public:
    // A missing picture gives a batch of the placeholder picture (never null for that reason).
    static SpriteBatchNode* create(const std::string& file);
    const char* kindName() const override { return "SpriteBatchNode"; }
    bool initWithFile(const std::string& file);
    Texture* getTexture() const { return texture_.get(); }

private:
    RefPtr<Texture> texture_;
};

} // namespace kite
