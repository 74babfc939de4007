/*
 * Builds a node around one cached texture, falling back on the cache's placeholder, so
 * initialisation fails only when the base init fails or no placeholder can be made either.
 */
#include "engine/media/SpriteBatchNode.h"
#include "engine/base/EngineServices.h"
#include "engine/media/TextureCache.h"

namespace kite {

SpriteBatchNode* SpriteBatchNode::create(const std::string& file) {
    return createAutoreleased<SpriteBatchNode>([&](SpriteBatchNode& n) { return n.initWithFile(file); });
}

bool SpriteBatchNode::initWithFile(const std::string& file) {
    if (!Node::init()) return false;
    TextureCache& cache = EngineServices::current().getTextureCache();
    Texture* texture = cache.addImage(file);
    texture_ = texture ? texture : cache.placeholder();
    return texture_.get() != nullptr;
}

} // namespace kite
