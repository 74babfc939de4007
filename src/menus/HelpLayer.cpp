#include "menus/HelpLayer.h"

#include "screen/SceneManager.h"
#include "screen/SoundManager.h"
#include "screen/UIUtils.h"
#include "engine/actions/Actions.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutLoader.h"
#include "match/GameLayer.h"
#include "menus/MainLayer.h"
#include "profile/DataManager.h"

namespace {

bool showKeyHints = false;
constexpr float kOpenSeconds = 0.2f;
constexpr float kCloseSeconds = 0.2f;

} // namespace

void HelpLayer::setShowKeyHints(bool on) { showKeyHints = on; }

HelpLayer* HelpLayer::createLayer() {
    HelpLayer* layer = kite::createAutoreleased<HelpLayer>([](HelpLayer& l) { return l.init(); });
    if (layer) layer->setName("HelpLayer");
    return layer;
}

bool HelpLayer::init() {
    if (!BaseLayer::init()) return false;
    // Without its layout the panel could not even be closed.
    if (!panelHelp) return false;
    UIUtils::showDialog(panelHelp, "img_bg", kOpenSeconds);
    return true;
}

void HelpLayer::initUI() {
    kite::Node* layout = kite::ui::LayoutLoader::load("HelpLayer.csb");
    if (!layout) return;
    addChild(layout);
    panelHelp = layout->getChildByName("panel_help");
    // Challenge plays by other rules: its own picture says them.
    DataManager* profile = DataManager::getInstance();
    if (profile && profile->getGameMode() == 1) {
        if (auto* picture = dynamic_cast<kite::ui::ImageView*>(UIUtils::seekNodeByName(layout, "img_bg")))
            picture->loadTexture("help_panel_challenge.png");
    }
    if (kite::Node* keys = UIUtils::seekNodeByName(layout, "img_keys")) keys->setVisible(showKeyHints);
    UIUtils::initButtonClick(layout, "btn_close", [this](kite::Ref* sender) { dealButtonClick(sender); });
}

void HelpLayer::dealButtonClick(kite::Ref* sender) {
    auto* button = dynamic_cast<kite::Node*>(sender);
    if (!button || button->getName() != "btn_close") return;
    SoundManager::getInstance()->playBtnClickAudio();
    if (!MainLayer::ifHelp) {
        shrinkAway();
        return;
    }
    // Opened by the start button: closing it is the way into the match, which replaces the
    // menu and this panel.
    MainLayer::ifHelp = false;
    SceneManager::getInstance()->addLayer(GameLayer::createLayer());
}

bool HelpLayer::closeByBack() {
    if (closing) return true;
    SoundManager::getInstance()->playBtnClickAudio();
    // Back from the help the start button opened: the player changed their mind, no match.
    MainLayer::ifHelp = false;
    shrinkAway();
    return true;
}

void HelpLayer::shrinkAway() {
    closing = true;
    UIUtils::hideDialog(panelHelp, "img_bg", kCloseSeconds);
    // Run on the panel itself: if something else removes it first, the removal goes with it.
    runAction(kite::Sequence::createWith(
        kite::DelayTime::create(kCloseSeconds),
        kite::CallFunc::create([] { SceneManager::getInstance()->removeLayerByName("HelpLayer"); })));
}
