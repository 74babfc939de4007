#pragma once
// The help panel. When the main menu's start button opened it, closing it starts the match.
#include "screen/BaseLayer.h"

class HelpLayer : public BaseLayer {
public:
    static HelpLayer* createLayer();

    bool init() override;
    void initUI() override;
    void dealButtonClick(kite::Ref* sender);
    bool closeByBack() override;

    // The keyboard and pad hints over the help picture ("img_keys"): the desktop program shows
    // them; a phone has neither.
    static void setShowKeyHints(bool on);

private:
    // Shrinks the picture away, then removes the panel.
    void shrinkAway();
    kite::Node* panelHelp = nullptr;
};
