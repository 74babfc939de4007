#include "host/DesktopHost.h"
#include <algorithm>
#include <memory>
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/io/KeyValueStore.h"
#include "engine/media/Sprite.h"
#include "engine/scene/Scene.h"
#include "host/QuitPanel.h"

namespace {
constexpr const char* kLogTag = "host";
constexpr int kTipsZOrder = 10000;
constexpr float kTipsScale = 0.42f;
constexpr float kTipsBottomMargin = 3.f;
// Above everything, the notice included.
constexpr int kQuitZOrder = 20000;
}

DesktopHost& DesktopHost::instance() {
    // Lives as long as the process: the game may ask the host until the very end.
    static DesktopHost* host = new DesktopHost();
    return *host;
}

std::optional<int> DesktopHost::firstEntry() {
    kite::KeyValueStore& store = kite::KeyValueStore::instance();
    if (store.getBool(kHelpShownKey, false)) return 0;
    store.setBool(kHelpShownKey, true);
    kite::logf(kLogTag, "first entry: the help is shown before the first match");
    return 1;
}

bool DesktopHost::showAd() {
    kite::logf(kLogTag, "showAd: no advertisements on the desktop");
    return true;
}

bool DesktopHost::setIsShowExitDialog() {
    kite::logf(kLogTag, "exit dialog requested");
    kite::Director::getInstance()->getMainThreadQueue().post([this] { askExit(); });
    return true;
}

void DesktopHost::quitPressed() {
    if (!askBeforeQuit) {
        Host::quitPressed();
        return;
    }
    setIsShowExitDialog();
}

void DesktopHost::askExit() {
    kite::Scene* scene = kite::Director::getInstance()->getRunningScene();
    kite::Node* open = scene ? scene->getChildByName(QuitPanel::kName) : nullptr;
    if (auto* panel = dynamic_cast<QuitPanel*>(open)) {
        // Asked again while it is open (the back key): that is "no".
        panel->answer(false);
        return;
    }
    if (!exitAnswers.empty()) {
        const bool quit = exitAnswers.front();
        exitAnswers.pop_front();
        exitAnswered(quit);
        return;
    }
    QuitPanel* panel = scene ? QuitPanel::create([this](bool quit) { exitAnswered(quit); }) : nullptr;
    if (!panel) {
        kite::logWarning(kLogTag, "the quit panel cannot be shown; staying");
        exitAnswered(false);
        return;
    }
    scene->addChild(panel, kQuitZOrder);
}

void DesktopHost::exitAnswered(bool quit) {
    kite::logf(kLogTag, "exit dialog answered: %s", quit ? "quit" : "stay");
    if (quit) kite::Director::getInstance()->end();
}

bool DesktopHost::showTipsDialog() {
    kite::logf(kLogTag, "tips: the ball left the arena");
    kite::Director* director = kite::Director::getInstance();
    kite::Scene* scene = director->getRunningScene();
    if (!scene) return true;
    // One notice at a time: a second exit restarts the one shown.
    scene->removeChildByName(kTipsName);
    kite::Sprite* tips = kite::Sprite::create("tips_out_of_arena.png");
    if (!tips) return true;
    const kite::Size size = director->getVisibleSize();
    // At the bottom edge, below the end panel: the ball dies right after, and the panel that
    // then opens in the middle must stay readable. Above it the GAME OVER banner reaches almost
    // to the top edge; the panel's opening overshoots by a tenth, which this size leaves room for.
    tips->setAnchorPoint(kite::Vec2(0.5f, 0.f));
    tips->setScale(kTipsScale);
    tips->setPosition(size.width / 2, kTipsBottomMargin);
    scene->addChild(tips, kTipsZOrder, kTipsName);
    auto elapsed = std::make_shared<float>(0.f);
    tips->schedule(
        [tips, elapsed](float dt) {
            *elapsed += dt;
            const float fade = (*elapsed - kTipsShownSeconds) / kTipsFadeSeconds;
            if (fade >= 1.f) {
                tips->removeFromParent();
                return;
            }
            if (fade > 0.f) tips->setOpacity(static_cast<uint8_t>(255.f * (1.f - fade)));
        },
        0.f, "fade");
    return true;
}
