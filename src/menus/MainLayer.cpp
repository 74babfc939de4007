/*
 * Runs the main menu: it loads the layout, sends every button through dealButtonClick by name, and
 * opens the other screens or the match. Saved choices live in the profile; isMusic and isAudio
 * mirror two of them and must agree with where the switch markers stand, because the markers are
 * moved by relative steps. The back key goes to the top-most dialog first, then to the settings
 * panel, and only then to the host's quit question. ifHelp is shared with HelpLayer and decides
 * whether closing the help starts a match.
 */
#include "menus/MainLayer.h"
#include "screen/PackWait.h"
#include "screen/SceneManager.h"
#include "screen/SoundManager.h"
#include "screen/UIUtils.h"
#include "engine/actions/Actions.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/ui/LayoutLoader.h"
#include "host/Host.h"
#include "host/QuitPanel.h"
#include "match/GameLayer.h"
#include "menus/HelpLayer.h"
#include "menus/InfoLayer.h"
#include "menus/OnlineLayer.h"
#include "menus/OptionsLayer.h"
#include "menus/ShopLayer.h"
#include "profile/DataManager.h"

namespace {

constexpr const char* kLogTag = "menu";
// The "off" button of each switch is this far right of its "on" button.
constexpr float kSwitchOffset = 103.f;
constexpr float kNameWidth = 230.f;
constexpr float kNameHeight = 25.f;
constexpr float kPulseScale = 1.1f;
constexpr float kPulseSeconds = 0.5f;
constexpr float kSetOpenSeconds = 0.3f;
constexpr float kSetCloseSeconds = 0.2f;
// Longer than the 0.2 s slide, so the panel is out of sight before closeSettings puts it back in
// the middle.
constexpr float kSetRecentreDelay = 0.3f;

// Layout buttons wired to dealButtonClick. A new one needs its name here and a branch there;
// btn_online is absent because init builds it in code.
constexpr const char* kButtons[] = {
    "btn_set",        "btn_help",         "btn_statistics", "btn_start",
    "btn_main_close", "btn_shop",         "btn_change",     "btn_music_open",
    "btn_music_close", "btn_effect_open", "btn_effect_close", "btn_set_close", "btn_mode",
    "btn_options",
};

// The mode switch beside PLAY shows the mode the next match is played in.
const char* modePicture(int mode) { return mode == 1 ? "btn_mode_challenge.png" : "btn_mode_classic.png"; }

// Moves relative to the present position, so calling it twice moves the node twice; callers must
// check the switch state first. A null node is allowed, as the layout may lack a marker.
void moveX(kite::Node* node, float dx) {
    if (node) node->setPositionX(node->getPositionX() + dx);
}

} // namespace

// True from the moment startMatch opens the help until that help is closed. HelpLayer clears it on
// either way out: its close button goes on to the match, the back key does not.
bool MainLayer::ifHelp = false;

MainLayer* MainLayer::createLayer(online::OnlineServices* online) {
    MainLayer* layer = kite::createAutoreleased<MainLayer>([online](MainLayer& l) {
        // Set before init runs, because init decides from it whether to build the ONLINE button.
        l.online = online;
        return l.init();
    });
    if (layer) layer->setName("MainLayer");
    return layer;
}

bool MainLayer::init() {
    if (!BaseLayer::init()) return false;
    // Without its layout the menu would be an empty screen with no way on.
    if (!layoutLoaded) return false;
    if (SoundManager* sound = SoundManager::getInstance()) sound->playGameBgMusic(1);
    // Needs the switch states from initData and the markers from initUI, so it can't come earlier.
    initSetPanel();
    setPlayerName(false);
    if (online) {
        // ONLINE left of PLAY, as big as the other round buttons.
        if (kite::ui::Button* b = kite::ui::Button::create("btn_online.png")) {
            b->setName("btn_online");
            kite::Node* start = UIUtils::seekNodeByName(this, "btn_start");
            // The start button's position is relative to its own parent, while the new button
            // becomes a child of this layer, hence the conversion. If the layout has no start
            // button, (512, 288) stands in and ONLINE lands at (222, 288).
            const kite::Vec2 at = start ? start->getParent()->convertToWorldSpace(start->getPosition()) : kite::Vec2(512.f, 288.f);
            b->setPosition(at + kite::Vec2(-290.f, 0.f));
            b->addClickEventListener([this](kite::Ref* sender) { dealButtonClick(sender); });
            addChild(b, 5);
        }
    }

    kite::KeyListener* keys = kite::KeyListener::create();
    if (!keys) return false;
    keys->onKeyReleased = [this](kite::KeyCode key) { onKeyReleased(key); };
    kite::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, this);
    return true;
}

void MainLayer::initData() {
    if (DataManager* profile = DataManager::getInstance()) {
        isMusic = profile->getIsMusic();
        isAudio = profile->getIsAudio();
    }
}

void MainLayer::initUI() {
    kite::Node* layout = kite::ui::LayoutLoader::load("MainLayer.csb");
    if (!layout) return;
    // Tells init that there is a menu to show; while it stays false, init fails.
    layoutLoaded = true;
    addChild(layout);

    panelSet = UIUtils::seekNodeByName(layout, "panel_set");
    nameSprite = dynamic_cast<kite::Sprite*>(UIUtils::seekNodeByName(layout, "img_name"));
    musicMarker = dynamic_cast<kite::ui::ImageView*>(UIUtils::seekNodeByName(layout, "img_music_selected"));
    effectMarker = dynamic_cast<kite::ui::ImageView*>(UIUtils::seekNodeByName(layout, "img_effect_selected"));
    // A missing part is only logged, so the rest of the menu still comes up.
    if (!panelSet) kite::logWarning(kLogTag, "MainLayer.csb has no \"panel_set\"");
    if (!nameSprite) kite::logWarning(kLogTag, "MainLayer.csb has no sprite \"img_name\"");
    if (!musicMarker) kite::logWarning(kLogTag, "MainLayer.csb has no picture \"img_music_selected\"");
    if (!effectMarker) kite::logWarning(kLogTag, "MainLayer.csb has no picture \"img_effect_selected\"");

    const UIUtils::ClickHandler onClick = [this](kite::Ref* sender) { dealButtonClick(sender); };
    for (const char* name : kButtons) UIUtils::initButtonClick(layout, name, onClick);
    modeButton = dynamic_cast<kite::ui::Button*>(UIUtils::seekNodeByName(layout, "btn_mode"));
    showMode();

    // A host with nothing to offer there (a phone) shows no options button.
    if (kite::Node* options = UIUtils::seekNodeByName(layout, "btn_options"))
        options->setVisible(Host::get().optionsOffered().any());

    if (kite::Node* shop = UIUtils::seekNodeByName(layout, "btn_shop")) {
        // The two factors cancel out, 1.1 and then 1 / 1.1, so each round ends at the size it
        // began with and the pulse doesn't make the button grow over time.
        shop->runAction(kite::RepeatForever::create(
            kite::Sequence::createWith(kite::ScaleBy::create(kPulseSeconds, kPulseScale),
                                       kite::ScaleBy::create(kPulseSeconds, 1.f / kPulseScale))));
    }
}

// Returns the panel so that a caller can go on working with it, or null when the menu was created
// without online services.
OnlineLayer* MainLayer::openOnline() {
    if (!online) return nullptr;
    OnlineLayer* panel = OnlineLayer::createLayer(*online);
    SceneManager::getInstance()->addDialog(panel);
    return panel;
}

// Reads the mode back from the profile instead of keeping a copy, so the picture shows what is
// stored.
void MainLayer::showMode() {
    DataManager* profile = DataManager::getInstance();
    if (modeButton && profile) modeButton->loadTextureNormal(modePicture(profile->getGameMode()));
}

// The layout has both markers on their "on" buttons; a switch that is off moves its marker 103 to
// the right. Meant to run once, since a second call would move the marker again.
void MainLayer::initSetPanel() {
    if (!isMusic) moveX(musicMarker, kSwitchOffset);
    if (!isAudio) moveX(effectMarker, kSwitchOffset);
}

// With change set, the profile first moves on to its next name; otherwise the current one is
// shown. That step is taken even if the layout has no name sprite to draw it.
void MainLayer::setPlayerName(bool change) {
    DataManager* profile = DataManager::getInstance();
    if (!profile) return;
    const int k = change ? profile->nextNameIndex() : profile->getNameIndex();
    if (!nameSprite) return;
    nameSprite->setTexture("skin_player_name.png");
    // The names are rows 25 high in one picture, counted from 1: index 3 shows the row that starts
    // at y = 50.
    nameSprite->setTextureRect(kite::Rect(0.f, static_cast<float>(k - 1) * kNameHeight, kNameWidth, kNameHeight));
}

void MainLayer::dealButtonClick(kite::Ref* sender) {
    auto* button = dynamic_cast<kite::Node*>(sender);
    if (!button) return;
    // NOTE: starting a match removes this menu from inside its own button's handler; the pool
    // keeps the menu (and that button) alive until the frame ends.
    retain();
    autorelease();

    // The sound manager and the profile may be null here, so each use below is guarded.
    SoundManager* sound = SoundManager::getInstance();
    DataManager* profile = DataManager::getInstance();
    if (sound) sound->playBtnClickAudio();
    const std::string& name = button->getName();
    SceneManager* screens = SceneManager::getInstance();

    // The screens beyond the menu draw pictures that may still be on their way: "Loading…"
    // until they are in, then the screen opens.
    auto whenReady = [this](std::function<void()> open) {
        PackWait::whenReady(this, PackWait::pictureFolders(), std::move(open));
    };
    if (name == "btn_set") {
        // Reopening during the slide-out would otherwise leave closing set, and closeByBack would
        // swallow the back key without closing the panel.
        closing = false;
        UIUtils::showDialog(panelSet, "img_set", kSetOpenSeconds);
    } else if (name == "btn_help") {
        whenReady([screens] { screens->addDialog(HelpLayer::createLayer()); });
    } else if (name == "btn_statistics") {
        whenReady([screens] { screens->addDialog(InfoLayer::createLayer()); });
    } else if (name == "btn_shop") {
        whenReady([screens] { screens->addDialog(ShopLayer::createLayer()); });
    } else if (name == "btn_start") {
        whenReady([this] { startMatch(); });
    } else if (name == "btn_online") {
        whenReady([this] { openOnline(); });
    } else if (name == "btn_mode") {
        // Switches between 0 and 1; a stored value other than 1 counts as 0 and so becomes 1. The
        // profile is written first because showMode reads it.
        if (profile) profile->setGameMode(profile->getGameMode() == 1 ? 0 : 1);
        showMode();
    } else if (name == "btn_main_close") {
        Host::get().quitPressed();
    } else if (name == "btn_change") {
        setPlayerName(true);
    } else if (name == "btn_music_open") {
        // Pressing the side that is already on must do nothing: a second relative move would push
        // the marker off its button. The other three switch branches guard themselves in the same
        // way.
        if (isMusic) return;
        isMusic = true;
        if (profile) profile->setIsMusic(true);
        if (sound) sound->resumeGameBgMusic(1);
        moveX(musicMarker, -kSwitchOffset);
    } else if (name == "btn_music_close") {
        if (!isMusic) return;
        if (sound) sound->pauseGameBgMusic();
        isMusic = false;
        if (profile) profile->setIsMusic(false);
        moveX(musicMarker, kSwitchOffset);
    } else if (name == "btn_effect_open") {
        if (isAudio) return;
        isAudio = true;
        if (profile) profile->setIsAudio(true);
        moveX(effectMarker, -kSwitchOffset);
    } else if (name == "btn_effect_close") {
        if (!isAudio) return;
        isAudio = false;
        if (profile) profile->setIsAudio(false);
        moveX(effectMarker, kSwitchOffset);
    } else if (name == "btn_options") {
        whenReady([screens] { screens->addDialog(OptionsLayer::createLayer()); });
    } else if (name == "btn_set_close") {
        closeSettings();
    }
}

// Slides the settings out but keeps them in the tree for the next opening. While closing is set,
// closeByBack uses up the back key without starting a second slide.
void MainLayer::closeSettings() {
    closing = true;
    UIUtils::hideDialogByMove(panelSet, "img_set", kite::Vec2(0.f, -visibleSize.height), kSetCloseSeconds);
    kite::Node* panel = panelSet;
    const float middle = visibleSize.height / 2;
    // Back in the middle for the next opening, once the slide is over.
    runAction(kite::Sequence::createWith(kite::DelayTime::create(kSetRecentreDelay), kite::CallFunc::create([this, panel, middle] {
        // The slide carried the picture one screen height down; without this reset the next
        // opening would start from there.
        if (kite::Node* body = panel ? panel->getChildByName("img_set") : nullptr) body->setPositionY(middle);
        closing = false;
    })));
}

// False means that the settings weren't open and the key is still free for the caller; true means
// it was used, even when the panel was already on its way out.
bool MainLayer::closeByBack() {
    if (!panelSet || !panelSet->isVisible()) return false;
    if (closing) return true;
    if (SoundManager* sound = SoundManager::getInstance()) sound->playBtnClickAudio();
    closeSettings();
    return true;
}

// Returns whether the back key was used up. A false answer makes onKeyReleased call the host,
// which is how the key reaches an open quit question.
bool MainLayer::closeTopPanel() {
    kite::Node* scene = getParent();
    if (!scene) return false;
    // The host's quit question takes the back key as its "no".
    if (scene->getChildByName(QuitPanel::kName)) return false;
    const std::vector<kite::Node*>& children = scene->sortedChildren();
    // Walks from the top-most child down and stops at the menu itself, so what lies beneath it is
    // not asked. A dialog that answers false passes the key on to the next. The loop ends at the
    // first true, so the iterator isn't used after a panel has closed.
    for (auto it = children.rbegin(); it != children.rend() && *it != this; ++it) {
        // Dialogs over the menu, the top-most first; notices and the like are not panels.
        if (auto* dialog = dynamic_cast<BaseLayer*>(*it); dialog && dialog->closeByBack()) return true;
    }
    return closeByBack();
}

// The host chooses the way in: 0 goes straight to the match, another number goes through the help
// panel, and no value opens neither. The ad call follows in every case.
void MainLayer::startMatch() {
    Host& host = Host::get();
    if (const std::optional<int> first = host.firstEntry()) {
        SceneManager* screens = SceneManager::getInstance();
        if (*first == 0) {
            screens->addLayer(GameLayer::createLayer());
        } else if (HelpLayer* help = HelpLayer::createLayer()) {
            // Only a help panel that exists may carry the match start.
            ifHelp = true;
            screens->addDialog(help);
        } else {
            screens->addDialog(nullptr);
        }
    }
    host.showAd();
}

void MainLayer::onKeyReleased(kite::KeyCode key) {
    // Over the menu, the replay viewer takes the back key itself (to leave).
    if (getParent() && getParent()->getChildByName(GameLayer::kWatchName)) return;
    // The order matters: closeTopPanel has effects of its own and must run for back keys only,
    // which the short circuit ensures.
    if (!kite::isBackKey(key) || closeTopPanel()) return;
    // Only the bare menu asks to quit.
    Host::get().setIsShowExitDialog();
}
