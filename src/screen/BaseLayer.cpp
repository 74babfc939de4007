#include "screen/BaseLayer.h"
#include "engine/app/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"

bool BaseLayer::init() {
    if (!kite::Layer::init()) return false;
    visibleSize = kite::Director::getInstance()->getVisibleSize();
    initData();
    initUI();

    kite::TouchListener* listener = kite::TouchListener::create();
    if (!listener) return false;
    // Not swallowing: a screen below still hears a touch this one accepted.
    listener->setSwallowTouches(false);
    listener->onBegan = [this](const kite::Touch& t) { return onTouchBegan(t); };
    listener->onMoved = [this](const kite::Touch& t) { onTouchMoved(t); };
    listener->onEnded = [this](const kite::Touch& t) { onTouchEnded(t); };
    // A cancelled touch is over too: a screen that tracks its touch must let it go.
    listener->onCancelled = [this](const kite::Touch& t) { onTouchEnded(t); };
    kite::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

bool BaseLayer::onTouchBegan(const kite::Touch&) { return true; }

void BaseLayer::onTouchMoved(const kite::Touch&) {}

void BaseLayer::onTouchEnded(const kite::Touch&) {}
