/*
 * create hands out an autoreleased layer only once init has succeeded; init reads the visible size
 * one time, after the base node's own init.
 */
#include "engine/scene/Layer.h"
#include "engine/base/EngineServices.h"
#include <new>

namespace kite {

Layer* Layer::create() {
    Layer* layer = new (std::nothrow) Layer();
    if (!layer) return nullptr;
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool Layer::init() {
    if (!Node::init()) return false;
    setAnchorPoint({0.f, 0.f});
    setContentSize(EngineServices::current().getVisibleSize());
    return true;
}

} // namespace kite
