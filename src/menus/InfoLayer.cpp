/*
 * Shows the player's statistics in a panel that slides away when closed. initData copies the
 * figures out of the profile and initUI writes them into the layout's labels, so initData has to
 * run first. The figures are a snapshot: nothing refreshes them while the panel is open. The close
 * button and the back key both end in close, which removes the panel by name once the slide is
 * over.
 */
#include "menus/InfoLayer.h"

#include "menus/ReplayListLayer.h"
#include "screen/SceneManager.h"
#include "screen/SoundManager.h"
#include "screen/UIUtils.h"
#include "engine/actions/Actions.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/TextAtlas.h"
#include "profile/DataManager.h"
#include "util/NumberText.h"

namespace {

constexpr float kOpenSeconds = 0.2f;
constexpr float kCloseSeconds = 0.1f;

// A label that is absent or of another type is passed over, so a changed layout costs one figure
// and not the panel.
void setLabel(kite::Node* layout, const char* name, int value) {
    auto* label = dynamic_cast<kite::ui::TextAtlas*>(UIUtils::seekNodeByName(layout, name));
    if (label) label->setString(toString<int>(value));
}

} // namespace

InfoLayer* InfoLayer::createLayer() {
    InfoLayer* layer = kite::createAutoreleased<InfoLayer>([](InfoLayer& l) { return l.init(); });
    // close removes the panel by this name, so the two strings must match.
    if (layer) layer->setName("InfoLayer");
    return layer;
}

bool InfoLayer::init() {
    if (!BaseLayer::init()) return false;
    // Without its layout the panel could not even be closed.
    if (!panelInfo) return false;
    UIUtils::showDialog(panelInfo, "img_info", kOpenSeconds);
    return true;
}

void InfoLayer::initData() {
    DataManager* profile = DataManager::getInstance();
    playCount = profile->getPlayCount();
    coinNum = profile->getCoinNum();
    bestScore = profile->getBestScore();
    totalKillNum = profile->getTotalKillNum();
    const int survival = profile->getSurvivalTime();
    // The survival time is in seconds and shown in two labels: 135 becomes 2 and 15.
    timeMin = survival / 60;
    timeSec = survival % 60;
    bestKillNum = profile->getBestKillNum();
    bestRank = profile->getBestRank();
}

void InfoLayer::initUI() {
    kite::Node* layout = kite::ui::LayoutLoader::load("InfoLayer.csb");
    if (!layout) return;
    addChild(layout);
    panelInfo = layout->getChildByName("panel_info");
    UIUtils::initButtonClick(layout, "btn_close", [this](kite::Ref* sender) { dealButtonClick(sender); });
    // Plays its own click because it doesn't pass through close, where the other button gets its
    // sound.
    UIUtils::initButtonClick(layout, "btn_replays", [](kite::Ref*) {
        SoundManager::getInstance()->playBtnClickAudio();
        SceneManager::getInstance()->addDialog(ReplayListLayer::createLayer());
    });

    // These names must match the layout's nodes letter for letter, odd spelling included, or
    // setLabel skips the figure.
    setLabel(layout, "atlasLabel_playTims", playCount);
    setLabel(layout, "atlasLabel_coin", coinNum);
    setLabel(layout, "atlasLabel_bestScore", bestScore);
    setLabel(layout, "atlasLabel_totalKillNum", totalKillNum);
    setLabel(layout, "atlasLabel_time_min", timeMin);
    setLabel(layout, "atlasLabel_time_s", timeSec);
    setLabel(layout, "atlasLabel_bestKillNum", bestKillNum);
    setLabel(layout, "atlasLabel_bestRank", bestRank);
}

void InfoLayer::dealButtonClick(kite::Ref* sender) {
    auto* button = dynamic_cast<kite::Node*>(sender);
    if (!button || button->getName() != "btn_close") return;
    close();
}

// Answers true even while the panel is sliding out, so a second back press is used up here and
// doesn't reach what lies behind.
bool InfoLayer::closeByBack() {
    if (!closing) close();
    return true;
}

void InfoLayer::close() {
    closing = true;
    SoundManager::getInstance()->playBtnClickAudio();
    // The slide and the delay below share kCloseSeconds, so the panel is removed as the slide
    // ends.
    UIUtils::hideDialogByMove(panelInfo, "img_info", kite::Vec2(0.f, -visibleSize.height), kCloseSeconds);
    // Run on the panel itself: if something else removes it first, the removal goes with it.
    runAction(kite::Sequence::createWith(
        kite::DelayTime::create(kCloseSeconds),
        kite::CallFunc::create([] { SceneManager::getInstance()->removeLayerByName("InfoLayer"); })));
}
