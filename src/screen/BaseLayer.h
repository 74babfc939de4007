#pragma once
// The common base of every screen and dialog: records the visible size, runs initData then
// initUI, then registers a non-swallowing touch listener bound to the touch handlers.
#include "engine/base/Math.h"
#include "engine/input/Touch.h"
#include "engine/scene/Layer.h"

class BaseLayer : public kite::Layer {
public:
    bool init() override;
    const char* kindName() const override { return "Layer"; }

    virtual void initUI() {}
    virtual void initData() {}
    virtual void refresh() {}
    // The back key: closes what this screen shows on top of it, as its close button does; false
    // when there is nothing of it to close. A close already under way takes the key too.
    virtual bool closeByBack() { return false; }

    virtual bool onTouchBegan(const kite::Touch& touch);
    virtual void onTouchMoved(const kite::Touch& touch);
    // Also called for a cancelled touch.
    virtual void onTouchEnded(const kite::Touch& touch);

protected:
    kite::Size visibleSize;
    // Set once the close of a dialog has begun (it slides or shrinks away first).
    bool closing = false;
};
