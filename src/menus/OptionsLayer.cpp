/*
 * Shows the switches the host offers and applies each press at once. Neither switch's value is
 * stored here: the view holds full screen and DesktopControls holds pointer following, and
 * showState reads both back to place the marks. Opening loads the layout, arranges the rows, sets
 * the marks and then plays the dialog animation. Closing sets the closing flag, plays the
 * animation backwards in effect, and removes the layer when its time is up.
 */
#include "menus/OptionsLayer.h"

#include "screen/SceneManager.h"
#include "screen/SoundManager.h"
#include "screen/UIUtils.h"
#include "engine/actions/Actions.h"
#include "engine/app/Director.h"
#include "engine/app/View.h"
#include "engine/base/Log.h"
#include "engine/ui/LayoutLoader.h"
#include "host/Host.h"
#include "match/DesktopControls.h"

namespace {

constexpr const char* kLogTag = "menu";
constexpr float kOpenSeconds = 0.2f;
constexpr float kCloseSeconds = 0.2f;
// Within the panel picture (560 x 440, y up): the first row's top, the rows' height and gap,
// and the key map's half height.
constexpr float kRowsTop = 354.f;
// One row takes 68 + 10 = 78 points, gap included.
constexpr float kRowHeight = 68.f;
constexpr float kRowGap = 10.f;
constexpr float kKeyMapHalfHeight = 90.f;
// A switch's mark over its ON button; OFF is this far right, as in the settings panel.
constexpr float kMarkOnX = 341.f;
// The mark therefore stands at x 341 for ON and 444 for OFF.
constexpr float kSwitchOffset = 103.f;

// The names must match both the layout and the comparisons in dealButtonClick.
constexpr const char* kButtons[] = {
    "btn_fullscreen_on", "btn_fullscreen_off", "btn_pointer_on", "btn_pointer_off", "btn_options_close",
};

// With no view to ask, the answer is false.
bool isFullscreen() {
    kite::View* view = kite::Director::getInstance()->getView();
    return view && view->isFullscreen();
}

void setFullscreen(bool on) {
    if (kite::View* view = kite::Director::getInstance()->getView()) view->setFullscreen(on);
}

void placeMark(kite::Node* mark, bool on) {
    if (mark) mark->setPositionX(on ? kMarkOnX : kMarkOnX + kSwitchOffset);
}

} // namespace

OptionsLayer* OptionsLayer::createLayer() {
    OptionsLayer* layer = kite::createAutoreleased<OptionsLayer>([](OptionsLayer& l) { return l.init(); });
    if (layer) layer->setName(kName);
    return layer;
}

// The rows and marks are settled before the dialog opens, so the panel does not change while it
// grows into place.
bool OptionsLayer::init() {
    if (!BaseLayer::init()) return false;
    // Without its layout the panel could not even be closed.
    if (!panelOptions) return false;
    arrangeRows();
    showState();
    UIUtils::showDialog(panelOptions, "img_options", kOpenSeconds);
    return true;
}

// A layout that fails to load leaves panelOptions null, and init then fails. A missing row is only
// logged, because arrangeRows passes over null nodes and placeMark does the same for the marks.
void OptionsLayer::initUI() {
    kite::Node* layout = kite::ui::LayoutLoader::load("OptionsLayer.csb");
    if (!layout) return;
    addChild(layout);
    panelOptions = layout->getChildByName("panel_options");
    rowFullscreen = UIUtils::seekNodeByName(layout, "row_fullscreen");
    rowPointer = UIUtils::seekNodeByName(layout, "row_pointer");
    keyMap = UIUtils::seekNodeByName(layout, "img_keys");
    fullscreenMarker = UIUtils::seekNodeByName(layout, "img_fullscreen_selected");
    pointerMarker = UIUtils::seekNodeByName(layout, "img_pointer_selected");
    if (!rowFullscreen || !rowPointer || !keyMap)
        kite::logWarning(kLogTag, "OptionsLayer.csb lacks a row (\"row_fullscreen\", \"row_pointer\", \"img_keys\")");
    const UIUtils::ClickHandler onClick = [this](kite::Ref* sender) { dealButtonClick(sender); };
    for (const char* name : kButtons) UIUtils::initButtonClick(layout, name, onClick);
}

// Walks down from the top and lets hidden rows take no room. With both switches shown, they sit at
// y 320 and 242 and the key map at 113. With one hidden, the other sits at 320 and the key map
// moves up to 191.
void OptionsLayer::arrangeRows() {
    const Host::Options offered = Host::get().optionsOffered();
    float top = kRowsTop;
    for (auto [row, shown] : {std::pair{rowFullscreen, offered.fullscreen}, std::pair{rowPointer, offered.followPointer}}) {
        if (!row) continue;
        row->setVisible(shown);
        if (!shown) continue;
        row->setPositionY(top - kRowHeight / 2);
        top -= kRowHeight + kRowGap;
    }
    if (keyMap) {
        keyMap->setVisible(offered.keyMap);
        // top already includes the gap below the last row, and half of it is given back here: 198
        // - 90 + 5 = 113.
        keyMap->setPositionY(top - kKeyMapHalfHeight + kRowGap / 2);
    }
}

// Asks for the state in force instead of trusting the button pressed, so the marks follow what the
// view and the controls report.
void OptionsLayer::showState() {
    placeMark(fullscreenMarker, isFullscreen());
    placeMark(pointerMarker, DesktopControls::isFollowPointer());
}

// Presses during the closing animation are ignored. A switch press ends in showState, while the
// close button returns before it.
void OptionsLayer::dealButtonClick(kite::Ref* sender) {
    auto* button = dynamic_cast<kite::Node*>(sender);
    if (!button || closing) return;
    if (SoundManager* sound = SoundManager::getInstance()) sound->playBtnClickAudio();
    const std::string& name = button->getName();
    if (name == "btn_fullscreen_on" || name == "btn_fullscreen_off") {
        setFullscreen(name == "btn_fullscreen_on");
    } else if (name == "btn_pointer_on" || name == "btn_pointer_off") {
        DesktopControls::setFollowPointer(name == "btn_pointer_on");
    } else if (name == "btn_options_close") {
        shrinkAway();
        return;
    }
    showState();
}

bool OptionsLayer::closeByBack() {
    // Still true while shrinking, so the key press counts as handled here and a second removal is
    // not started.
    if (closing) return true;
    if (SoundManager* sound = SoundManager::getInstance()) sound->playBtnClickAudio();
    shrinkAway();
    return true;
}

void OptionsLayer::shrinkAway() {
    closing = true;
    UIUtils::hideDialog(panelOptions, "img_options", kCloseSeconds);
    // Run on the panel itself: if something else removes it first, the removal goes with it.
    runAction(kite::Sequence::createWith(
        kite::DelayTime::create(kCloseSeconds),
        kite::CallFunc::create([] { SceneManager::getInstance()->removeLayerByName(kName); })));
}
