#pragma once
// The one scene of the process: every screen and dialog is a layer added to it by name.
#include <string>
#include <vector>
#include "engine/scene/Scene.h"
#include "engine/ui/FocusNavigator.h"
#include "screen/ScreenHost.h"

class MainScene : public kite::Scene, public ScreenHost {
public:
    static MainScene* createScene();
    static MainScene* g_mainScene;

    void addLayer(kite::Node* layer) override;
    void removeLayerByName(const std::string& name) override;
    void removeAllLayer() override;
    kite::Node* findLayer(const std::string& name) const override { return getChildByName(name); }
    const std::vector<std::string>& getLayerNames() const { return layerNames; }
    // Keyboard and pad focus over the screens' buttons (owned as a child).
    kite::ui::FocusNavigator& getFocusNavigator() { return focusNavigator; }

    bool init() override;
    void update(float dt) override;
    void onEnter() override;
    void drawOverlay(kite::Renderer& renderer) override;

private:
    std::vector<std::string> layerNames;
    kite::ui::FocusNavigator focusNavigator;
};
