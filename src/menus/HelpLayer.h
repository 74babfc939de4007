#pragma once
// The help panel. When the main menu's start button opened it, closing it starts the match.
#include "app/BaseLayer.h"

class HelpLayer : public BaseLayer {
public:
    static HelpLayer* createLayer();

    bool init() override;
    void initUI() override;
    void dealButtonClick(kite::Ref* sender);

private:
    kite::Node* panelHelp = nullptr;
};
