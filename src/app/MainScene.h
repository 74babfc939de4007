#pragma once
// The one scene of the process: every screen and dialog is a layer added to it by name.
#include <memory>
#include <string>
#include <vector>
#include "engine/scene/Scene.h"
#include "engine/ui/FocusNavigator.h"
#include "online/OnlineServices.h"
#include "screen/ScreenHost.h"

class MainScene : public kite::Scene, public ScreenHost {
public:
    // online: the application's online settings (a back-reference); null makes the scene keep
    // defaults of its own (tests, hosts without a program around them).
    static MainScene* createScene(online::OnlineServices* online = nullptr);
    static MainScene* g_mainScene;

    void addLayer(kite::Node* layer) override;
    void removeLayerByName(const std::string& name) override;
    void removeAllLayer() override;
    kite::Node* findLayer(const std::string& name) const override { return getChildByName(name); }
    const std::vector<std::string>& getLayerNames() const { return layerNames; }
    // Keyboard and pad focus over the screens' buttons (owned as a child).
    kite::ui::FocusNavigator& getFocusNavigator() { return focusNavigator; }

    online::OnlineServices& getOnline() { return *online; }

    bool init() override;
    void update(float dt) override;
    void onEnter() override;
    void drawOverlay(kite::Renderer& renderer) override;

private:
    std::vector<std::string> layerNames;
    online::OnlineServices* online = nullptr;
    std::unique_ptr<online::OnlineServices> ownOnline;
    kite::ui::FocusNavigator focusNavigator;
};
