#include "engine/ui/FocusNavigator.h"
#include <algorithm>
#include <cmath>
#include <limits>
#include "engine/app/Director.h"
#include "engine/input/EventDispatcher.h"
#include "engine/media/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"

namespace kite::ui {
namespace {

constexpr float kFrameThickness = 4.f;
constexpr float kFrameMargin = 5.f;
// The frame: a warm yellow that reads on the game's blue panels and dark arena.
constexpr float kFrameR = 1.f, kFrameG = 0.86f, kFrameB = 0.24f;
// A button off to the side counts this much more than one straight ahead.
constexpr float kSideWeight = 2.f;

struct Box {
    Vec2 lo, hi;
    Vec2 centre() const { return (lo + hi) * 0.5f; }
};

Box worldBox(const Node& node) {
    const Affine world = node.nodeToWorldTransform();
    const Size s = node.getContentSize();
    const Vec2 corners[] = {world.apply({0.f, 0.f}), world.apply({s.width, 0.f}), world.apply({0.f, s.height}),
                            world.apply({s.width, s.height})};
    Box box{corners[0], corners[0]};
    for (const Vec2& c : corners) {
        box.lo = Vec2(std::min(box.lo.x, c.x), std::min(box.lo.y, c.y));
        box.hi = Vec2(std::max(box.hi.x, c.x), std::max(box.hi.y, c.y));
    }
    return box;
}

// A panel that swallows touches over the whole screen hides everything drawn before it.
bool isModal(const Node& node, Size screen) {
    const auto* panel = dynamic_cast<const Panel*>(&node);
    if (!panel || !panel->isTouchEnabled() || !panel->isSwallowingTouches() || !panel->isEnabled()) return false;
    const Box box = worldBox(node);
    return box.lo.x <= 0.f && box.lo.y <= 0.f && box.hi.x >= screen.width && box.hi.y >= screen.height;
}

bool takesFocus(const Node& node) {
    const auto* widget = dynamic_cast<const Widget*>(&node);
    return widget && widget->isFocusable() && widget->isTouchEnabled() && widget->isEnabled();
}

// Visits shown nodes in drawing order (children below 0 first, the node, the rest).
void collect(Node* node, Size screen, std::vector<Widget*>& out) {
    if (!node->isVisible()) return;
    const auto& children = node->sortedChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i) collect(children[i], screen, out);
    if (isModal(*node, screen)) out.clear();
    if (takesFocus(*node)) out.push_back(static_cast<Widget*>(node));
    for (; i < children.size(); ++i) collect(children[i], screen, out);
}

ScrollView* enclosingScrollView(const Node* node) {
    for (Node* p = node->getParent(); p; p = p->getParent())
        if (auto* view = dynamic_cast<ScrollView*>(p)) return view;
    return nullptr;
}

} // namespace

FocusNavigator* FocusNavigator::create() {
    return createAutoreleased<FocusNavigator>([](FocusNavigator& n) { return n.init(); });
}

bool FocusNavigator::init() {
    if (!Node::init()) return false;
    EventDispatcher& events = Director::getInstance()->getEventDispatcher();
    // Listeners go away with this node's cleanup, so `this` stays valid in them.
    KeyListener* keys = KeyListener::create();
    PadListener* pad = PadListener::create();
    TouchListener* touches = TouchListener::create();
    if (!keys || !pad || !touches) return false;
    keys->onKeyPressed = [this](KeyCode k) { onKey(k, true); };
    keys->onKeyReleased = [this](KeyCode k) { onKey(k, false); };
    pad->onButtonPressed = [this](PadButton b) { onPad(b, true); };
    pad->onButtonReleased = [this](PadButton b) { onPad(b, false); };
    pad->onStickMoved = [this](Vec2 s) { onStick(s); };
    // A touch anywhere puts the frame away; the touch itself goes on to the buttons.
    touches->setSwallowTouches(false);
    touches->onBegan = [this](const Touch&) {
        shown_ = false;
        return false;
    };
    events.addEventListenerWithSceneGraphPriority(keys, this);
    events.addEventListenerWithSceneGraphPriority(pad, this);
    events.addEventListenerWithSceneGraphPriority(touches, this);
    return true;
}

std::vector<Widget*> FocusNavigator::candidates() const {
    std::vector<Widget*> out;
    Scene* scene = Director::getInstance()->getRunningScene();
    if (scene) collect(scene, Director::getInstance()->getVisibleSize(), out);
    return out;
}

Widget* FocusNavigator::getFocused() const {
    if (!shown_ || !focused_ || !isActive()) return nullptr;
    const std::vector<Widget*> all = candidates();
    return std::find(all.begin(), all.end(), focused_.get()) != all.end() ? focused_.get() : nullptr;
}

void FocusNavigator::focus(Widget* widget) {
    focused_ = widget;
    shown_ = widget != nullptr;
    if (!widget) return;
    if (ScrollView* view = enclosingScrollView(widget)) view->scrollToShow(widget);
    widget->notifyFocused();
}

bool FocusNavigator::ensureFocus() {
    if (getFocused()) return true;
    const std::vector<Widget*> all = candidates();
    if (all.empty()) {
        shown_ = false;
        return false;
    }
    // The one nearest the middle of the screen: the main action of most screens.
    const Size screen = Director::getInstance()->getVisibleSize();
    const Vec2 middle(screen.width / 2, screen.height / 2);
    Widget* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (Widget* w : all) {
        const float d = worldBox(*w).centre().distance(middle);
        if (d < bestDistance) {
            bestDistance = d;
            best = w;
        }
    }
    focus(best);
    return false;
}

void FocusNavigator::move(Vec2 direction) {
    if (!isActive() || !ensureFocus()) return;
    const float length = direction.length();
    if (length == 0.f) return;
    const Vec2 dir = direction * (1.f / length);
    const Vec2 from = worldBox(*focused_).centre();
    Widget* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (Widget* w : candidates()) {
        if (w == focused_.get()) continue;
        const Vec2 v = worldBox(*w).centre() - from;
        const float along = v.x * dir.x + v.y * dir.y;
        if (along < 1.f) continue;
        const float side = std::abs(v.x * dir.y - v.y * dir.x);
        const float score = along + kSideWeight * side;
        if (score < bestScore) {
            bestScore = score;
            best = w;
        }
    }
    if (best) focus(best);
}

void FocusNavigator::next() {
    if (!isActive() || !ensureFocus()) return;
    std::vector<Widget*> all = candidates();
    // Reading order: rows from the top, then left to right.
    std::stable_sort(all.begin(), all.end(), [](Widget* a, Widget* b) {
        const Vec2 ca = worldBox(*a).centre(), cb = worldBox(*b).centre();
        if (std::abs(ca.y - cb.y) > 1.f) return ca.y > cb.y;
        return ca.x < cb.x;
    });
    auto it = std::find(all.begin(), all.end(), focused_.get());
    if (it == all.end()) return;
    ++it;
    focus(it == all.end() ? all.front() : *it);
}

bool FocusNavigator::press() {
    if (!isActive() || !ensureFocus()) return false;
    if (!focused_->pressDown()) return false;
    pressed_ = focused_;
    return true;
}

void FocusNavigator::release() {
    RefPtr<Widget> pressed = std::move(pressed_);
    if (pressed) pressed->pressUp();
}

void FocusNavigator::onKey(KeyCode key, bool down) {
    if (!down) {
        if (key == KeyCode::Enter || key == KeyCode::Space) release();
        return;
    }
    switch (key) {
    case KeyCode::Left: move({-1.f, 0.f}); break;
    case KeyCode::Right: move({1.f, 0.f}); break;
    case KeyCode::Up: move({0.f, 1.f}); break;
    case KeyCode::Down: move({0.f, -1.f}); break;
    case KeyCode::Tab: next(); break;
    case KeyCode::Enter:
    case KeyCode::Space: press(); break;
    default: break;
    }
}

void FocusNavigator::onPad(PadButton button, bool down) {
    if (!down) {
        if (button == PadButton::A) release();
        // Back on the release, as the keyboard's back key.
        if (button == PadButton::B && isActive() && back_) back_();
        return;
    }
    switch (button) {
    case PadButton::DPadLeft: move({-1.f, 0.f}); break;
    case PadButton::DPadRight: move({1.f, 0.f}); break;
    case PadButton::DPadUp: move({0.f, 1.f}); break;
    case PadButton::DPadDown: move({0.f, -1.f}); break;
    case PadButton::A: press(); break;
    default: break;
    }
}

void FocusNavigator::onStick(Vec2 stick) {
    const float lean = stick.length();
    if (lean < kStickRearm) {
        stickArmed_ = true;
        return;
    }
    if (!stickArmed_ || lean < kStickMove) return;
    stickArmed_ = false;
    // One step along the stick's main axis.
    if (std::abs(stick.x) >= std::abs(stick.y))
        move({stick.x > 0.f ? 1.f : -1.f, 0.f});
    else
        move({0.f, stick.y > 0.f ? 1.f : -1.f});
}

void FocusNavigator::draw(Renderer& renderer, const Affine&, float, float, float, float a) {
    // A cheap check each frame; the full one (modal panels) runs on every navigation input.
    Widget* w = focused_.get();
    if (!shown_ || !w || !isActive() || !w->isRunning() || !w->isVisibleInTree() || !takesFocus(*w)) return;
    const Box box = worldBox(*w);
    const Vec2 lo = box.lo - Vec2(kFrameMargin, kFrameMargin);
    const Vec2 hi = box.hi + Vec2(kFrameMargin, kFrameMargin);
    const float width = hi.x - lo.x, height = hi.y - lo.y, t = kFrameThickness;
    auto bar = [&](float x, float y, float bw, float bh) {
        renderer.drawSolid(Affine{1, 0, 0, 1, x, y}, bw, bh, kFrameR, kFrameG, kFrameB, a);
    };
    bar(lo.x, lo.y, width, t);
    bar(lo.x, hi.y - t, width, t);
    bar(lo.x, lo.y, t, height);
    bar(hi.x - t, lo.y, t, height);
}

} // namespace kite::ui
