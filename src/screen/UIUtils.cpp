#include "screen/UIUtils.h"
#include <algorithm>
#include <cmath>
#include <vector>
#include "engine/actions/Actions.h"
#include "engine/actions/Animate.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/media/Sprite.h"
#include "engine/media/SpriteFrameCache.h"

namespace {

constexpr const char* kLogTag = "ui";

// The named button under root, or null with one line naming what is wrong.
kite::ui::Button* findButton(kite::Node* root, const std::string& name, const char* what) {
    kite::Node* node = UIUtils::seekNodeByName(root, name);
    if (!node) {
        kite::logWarning(kLogTag, "%s: no node \"%s\" in the layout", what, name.c_str());
        return nullptr;
    }
    auto* button = dynamic_cast<kite::ui::Button*>(node);
    if (!button) kite::logWarning(kLogTag, "%s: node \"%s\" is a %s, not a Button", what, name.c_str(), node->kindName());
    return button;
}

// root's direct child of that name, or null with one line.
kite::Node* dialogChild(kite::Node* root, const std::string& name, const char* what) {
    if (!root) {
        kite::logWarning(kLogTag, "%s: no dialog root for \"%s\"", what, name.c_str());
        return nullptr;
    }
    kite::Node* child = root->getChildByName(name);
    if (!child) kite::logWarning(kLogTag, "%s: \"%s\" has no child \"%s\"", what, root->getName().c_str(), name.c_str());
    return child;
}

} // namespace

kite::Node* UIUtils::seekNodeByName(kite::Node* root, const std::string& name) {
    if (!root) return nullptr;
    if (root->getName() == name) return root;
    for (kite::Node* child : root->getChildren()) {
        if (kite::Node* found = seekNodeByName(child, name)) return found;
    }
    return nullptr;
}

kite::ui::Button* UIUtils::initButtonClick(kite::Node* root, const std::string& name, ClickHandler handler) {
    kite::ui::Button* button = findButton(root, name, "initButtonClick");
    if (button) button->addClickEventListener(std::move(handler));
    return button;
}

kite::ui::Button* UIUtils::initButtonTouch(kite::Node* root, const std::string& name, TouchHandler handler) {
    kite::ui::Button* button = findButton(root, name, "initButtonTouch");
    if (button) button->addTouchEventListener(std::move(handler));
    return button;
}

void UIUtils::showDialog(kite::Node* root, const std::string& name, float duration) {
    kite::Node* child = dialogChild(root, name, "showDialog");
    if (!child) return;
    if (!child->isVisible()) child->setVisible(true);
    // A hide still running would hide the root again at its end (a quick pause, continue, pause).
    child->stopAllActions();
    child->setScale(0.f);
    child->runAction(kite::EaseBackOut::create(kite::ScaleTo::create(duration, 1.f)));
    root->setVisible(true);
}

void UIUtils::hideDialog(kite::Node* root, const std::string& name, float duration) {
    kite::Node* child = dialogChild(root, name, "hideDialog");
    if (!child) return;
    // The root is hidden through the child's own action: it stops with the child, and the
    // child cannot outlive its root. An opening still under way gives way to the closing.
    child->stopAllActions();
    child->runAction(kite::Sequence::createWith(kite::EaseBackIn::create(kite::ScaleTo::create(duration, 0.f)),
                                                kite::CallFunc::create([root] { root->setVisible(false); })));
}

void UIUtils::hideDialogByMove(kite::Node* root, const std::string& name, const kite::Vec2& offset, float duration) {
    kite::Node* child = dialogChild(root, name, "hideDialogByMove");
    if (!child) return;
    child->runAction(kite::Sequence::createWith(kite::MoveBy::create(duration, offset),
                                                kite::CallFunc::create([root] { root->setVisible(false); })));
}

kite::Action* UIUtils::getEffectAction(int n, const char* const* names, float delay, bool forever) {
    kite::SpriteFrameCache& cache = kite::Director::getInstance()->getSpriteFrameCache();
    std::vector<kite::AnimationFrame*> frames;
    frames.reserve(static_cast<size_t>(std::max(n, 0)));
    for (int i = 0; names && i < n; ++i) {
        if (!names[i]) continue;
        if (kite::SpriteFrame* frame = cache.getSpriteFrameByName(names[i])) {
            frames.push_back(frame);
        } else {
            kite::logWarning(kLogTag, "getEffectAction: no sprite frame \"%s\"", names[i]);
        }
    }
    if (frames.empty()) {
        kite::logWarning(kLogTag, "getEffectAction: none of the %d frames exists; no animation", n);
        return nullptr;
    }
    kite::Animate* animate = kite::Animate::create(kite::Animation::create(frames, delay));
    if (!animate) return nullptr;
    if (!forever) return animate;
    return kite::RepeatForever::create(animate);
}

float UIUtils::getVectorRadians(float x1, float y1, float x2, float y2) {
    const float lengths = std::sqrt(x1 * x1 + y1 * y1) * std::sqrt(x2 * x2 + y2 * y2);
    const float cosine = (x1 * x2 + y1 * y2) / lengths;
    // A zero vector has no angle; 0 keeps a NaN out of every heading built on this.
    if (std::isnan(cosine)) return 0.f;
    // Rounding can push the quotient just past +-1, where acos gives NaN.
    return std::acos(std::clamp(cosine, -1.f, 1.f));
}

