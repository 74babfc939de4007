/*
 * Builds a modal yes/no question as a node tree: a full-screen dimming panel holds the box, and
 * the box holds the two buttons. Entering the scene adds the back-key listener and pauses the
 * sibling nodes; leaving it resumes them. Buttons and back key all end in answer(), which detaches
 * the panel before it runs the callback handed to create().
 */
#include "host/QuitPanel.h"
#include "screen/SoundManager.h"
#include "engine/actions/Actions.h"
#include "engine/app/Director.h"
#include "engine/base/RefPtr.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/media/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Panel.h"

namespace {

// Where the panel and its buttons sit on the 1024 x 576 screen.
constexpr float kBoxX = 512.f, kBoxY = 300.f;
constexpr float kYesX = 420.f, kNoX = 604.f, kButtonsY = 215.f;
constexpr float kPopSeconds = 0.2f;
constexpr uint8_t kDimAlpha = 140;

} // namespace

// Null when init() fails, and then the callback is never called, so the caller has to settle the
// question itself.
QuitPanel* QuitPanel::create(std::function<void(bool quit)> answered) {
    QuitPanel* panel = kite::createAutoreleased<QuitPanel>([](QuitPanel& p) { return p.init(); });
    if (panel) panel->answered_ = std::move(answered);
    return panel;
}

bool QuitPanel::init() {
    if (!Node::init()) return false;
    setName(kName);
    const kite::Size screen = kite::Director::getInstance()->getVisibleSize();

    // A touch-enabled panel claims and swallows every touch on it: the whole screen.
    kite::ui::Panel* dim = kite::ui::Panel::create();
    if (!dim) return false;
    dim->setContentSize(screen);
    dim->setBackGroundColor(kite::Color4B{0, 0, 0, kDimAlpha});
    dim->setTouchEnabled(true);
    addChild(dim);

    kite::Sprite* box = kite::Sprite::create("dialog_quit.png");
    if (!box) return false;
    box->setName("dialog_quit");
    box->setPosition(kBoxX, kBoxY);
    dim->addChild(box);
    addButton(box, kYesName, "btn_quit_yes.png", kYesX, kButtonsY, true);
    addButton(box, kNoName, "btn_quit_no.png", kNoX, kButtonsY, false);

    // Starts at nothing and grows to full size; the back-out easing overshoots a little before it
    // settles.
    box->setScale(0.f);
    box->runAction(kite::EaseBackOut::create(kite::ScaleTo::create(kPopSeconds, 1.f)));
    return true;
}

kite::ui::Button* QuitPanel::addButton(kite::Node* box, const char* name, const char* picture, float x, float y,
                                       bool quit) {
    kite::ui::Button* button = kite::ui::Button::create(picture);
    if (!button) return nullptr;
    button->setName(name);
    // Enter twice must not quit: the focus starts on "no".
    button->setFocusDefault(!quit);
    // Screen places, in the box's own space (its origin is its bottom-left corner).
    const kite::Size size = box->getContentSize();
    // Subtracting the box's place gives the offset from its centre, and half the size moves that
    // to the corner. The yes button is 420 - 512 = -92 across and 215 - 300 = -85 up from the
    // centre.
    button->setPosition(x - kBoxX + size.width / 2.f, y - kBoxY + size.height / 2.f);
    button->addClickEventListener([this, quit](kite::Ref*) {
        SoundManager::getInstance()->playBtnClickAudio();
        answer(quit);
    });
    box->addChild(button);
    return button;
}

void QuitPanel::onEnter() {
    kite::Node::onEnter();
    kite::KeyListener* keys = kite::KeyListener::create();
    if (keys) {
        keys->onKeyReleased = [this](kite::KeyCode key) {
            if (kite::isBackKey(key)) answer(false);
        };
        kite::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, this);
    }
    if (kite::Node* parent = getParent()) {
        for (kite::Node* behind : parent->getChildren()) {
            // A node that is already paused was stopped by something else. It is left out of the
            // list, so that closing this panel does not set it going.
            if (behind == this || behind->isPaused()) continue;
            behind->pauseTree();
            // The counted reference keeps the node valid for onExit() even if it leaves the scene
            // while the question is open.
            stilled_.emplace_back(behind);
        }
    }
}

void QuitPanel::onExit() {
    for (const kite::RefPtr<kite::Node>& behind : stilled_) behind->resumeTree();
    stilled_.clear();
    kite::Node::onExit();
}

void QuitPanel::answer(bool quit) {
    // The callback may end the run or open another panel: this one is gone first.
    kite::RefPtr<QuitPanel> keep(this);
    // Taking the callback out of the member makes the report happen once: a second answer() finds
    // null. The explicit null is needed because a moved-from std::function has no specified state.
    std::function<void(bool)> answered = std::move(answered_);
    answered_ = nullptr;
    removeFromParent();
    if (answered) answered(quit);
}
