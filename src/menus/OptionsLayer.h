#pragma once
// The options panel, opened from the settings panel: full screen, "follow the pointer" and the
// key map, each shown only where the host offers it (the rows shown close up from the top).
// The desktop program remembers both switches between runs.
#include "screen/BaseLayer.h"

class OptionsLayer : public BaseLayer {
public:
    static constexpr const char* kName = "OptionsLayer";
    static OptionsLayer* createLayer();

    bool init() override;
    void initUI() override;
    void dealButtonClick(kite::Ref* sender);
    bool closeByBack() override;

private:
    // Places the rows that apply, top first, and hides the others.
    void arrangeRows();
    // Puts each switch's mark on what is in force now.
    void showState();
    void shrinkAway();

    kite::Node* panelOptions = nullptr;
    kite::Node* rowFullscreen = nullptr;
    kite::Node* rowPointer = nullptr;
    kite::Node* keyMap = nullptr;
    kite::Node* fullscreenMarker = nullptr;
    kite::Node* pointerMarker = nullptr;
};
