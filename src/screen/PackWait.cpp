/*
 * Holds a continuation back until the files of some folders have arrived. whenReady asks the late
 * packs once, then either runs the continuation at once, hands it to a panel already on the
 * screen, or adds a new panel. From there update asks again each frame, redraws the bar while
 * files are missing, and at the end takes the panel away and runs the continuation.
 */
#include "screen/PackWait.h"
#include <algorithm>
#include "engine/app/Director.h"
#include "engine/io/Resources.h"
#include "engine/media/Sprite.h"

namespace {

// Above the screen's dialogs, below the save notice.
constexpr int kZOrder = 10000;
// Where the bar lies on the panel, in points from its bottom left.
constexpr float kBarX = 22.f;
constexpr float kBarY = 18.f;

kite::LatePacks::Progress progressOf(const std::vector<std::string>& folders) {
    return kite::Resources::instance().latePacks().waitingFor(folders);
}

} // namespace

const std::vector<std::string>& PackWait::pictureFolders() {
    static const std::vector<std::string> folders = {"image", "skin"};
    return folders;
}

void PackWait::whenReady(kite::Node* screen, const std::vector<std::string>& folders, std::function<void()> then) {
    if (!progressOf(folders).waiting) {
        then();
        return;
    }
    if (!screen) return;
    if (auto* waiting = dynamic_cast<PackWait*>(screen->getChildByName(kName))) {
        // The folders change along with the continuation, so the panel then waits for the new list
        // alone.
        waiting->folders_ = folders;
        waiting->then_ = std::move(then);
        return;
    }
    PackWait* wait = kite::createAutoreleased<PackWait>(
        [&](PackWait& w) { return w.setUp(folders, std::move(then)); });
    if (wait) screen->addChild(wait, kZOrder, kName);
}

bool PackWait::setUp(std::vector<std::string> folders, std::function<void()> then) {
    if (!Node::init()) return false;
    folders_ = std::move(folders);
    then_ = std::move(then);
    const kite::Size visible = kite::Director::getInstance()->getVisibleSize();
    kite::Sprite* panel = kite::Sprite::create("loading_panel.png");
    bar_ = kite::Sprite::create("loading_bar.png");
    if (!panel || !bar_) return false;
    panel->setPosition(visible.width / 2, visible.height / 2);
    addChild(panel);
    // The full size is read before showProgress first cuts the picture; every later width is a
    // fraction of it.
    barWidth_ = bar_->getContentSize().width;
    barHeight_ = bar_->getContentSize().height;
    // Anchored at its bottom left, the bar keeps its left edge in place and grows to the right.
    bar_->setAnchorPoint(kite::Vec2(0.f, 0.f));
    bar_->setPosition(kBarX, kBarY);
    panel->addChild(bar_);
    showProgress();
    scheduleUpdate();
    return true;
}

void PackWait::showProgress() {
    shown_ = std::clamp(progressOf(folders_).fraction(), 0.f, 1.f);
    bar_->setVisible(shown_ > 0.f);
    // With a 200-point bar and a quarter of the files in, the left 50 points show.
    bar_->setTextureRect(kite::Rect(0.f, 0.f, barWidth_ * shown_, barHeight_));
}

void PackWait::update(float) {
    if (progressOf(folders_).waiting) {
        showProgress();
        return;
    }
    // The next screen may replace the one under this panel: both live to the end of the frame.
    retain();
    autorelease();
    // Taken out first and run after the panel is removed, so a continuation that calls whenReady
    // on the same screen does not find this finished panel.
    std::function<void()> then = std::move(then_);
    removeFromParent();
    if (then) then();
}
