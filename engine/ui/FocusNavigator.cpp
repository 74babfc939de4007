#include "engine/ui/FocusNavigator.h"
#include <algorithm>
#include <initializer_list>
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

// A button off to the side counts this much more than one straight ahead.
constexpr float kSideWeight = 2.f;
// How far off the way asked a button may lie: side over along (tan of the angle).
constexpr float kNarrowCone = 1.f, kWideCone = 2.5f;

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

FocusNavigator::~FocusNavigator() { detach(); }

void FocusNavigator::detach() {
    EventDispatcher& events = Director::getInstance()->getEventDispatcher();
    for (auto& l : listeners_) events.removeEventListener(l.get());
    listeners_.clear();
}

void FocusNavigator::attach(Node* owner) {
    detach();
    if (!owner) return;
    KeyListener* keys = KeyListener::create();
    PadListener* pad = PadListener::create();
    MouseListener* mouse = MouseListener::create();
    TouchListener* touches = TouchListener::create();
    if (!keys || !pad || !mouse || !touches) return;
    // The listeners go before this navigator does (detach), so `this` stays valid in them.
    keys->onKeyPressed = [this](KeyCode k) { onKey(k, true); };
    keys->onKeyReleased = [this](KeyCode k) { onKey(k, false); };
    pad->onButtonPressed = [this](PadButton b) { onPad(b, true); };
    pad->onButtonReleased = [this](PadButton b) { onPad(b, false); };
    pad->onStickMoved = [this](Vec2 s) { onStick(s); };
    // The mouse or a finger back at work puts the frame away; the touch goes on to the buttons.
    mouse->onMouseMoved = [this](Vec2) { hide(); };
    touches->setSwallowTouches(false);
    touches->onBegan = [this](const Touch&) {
        hide();
        return false;
    };
    EventDispatcher& events = Director::getInstance()->getEventDispatcher();
    for (EventListener* l : std::initializer_list<EventListener*>{keys, pad, mouse, touches}) {
        events.addEventListenerWithSceneGraphPriority(l, owner);
        listeners_.emplace_back(l);
    }
}

void FocusNavigator::refresh() {
    if (shown_ && !isActive()) hide();
}

void FocusNavigator::hide() { shown_ = false; }

void FocusNavigator::draw(Renderer& renderer) const {
    // A cheap check each frame; the full one (modal panels) runs on every navigation input.
    const Widget* w = focused_.get();
    if (!shown_ || !w || !isActive() || !w->isRunning() || !w->isVisibleInTree() || !takesFocus(*w)) return;
    // White with a dark rim: it reads on light and dark pictures alike, and unlike the game's
    // own yellow selection marks.
    constexpr float kRim = 1.5f, kLine = 3.f, kMargin = 5.f;
    const Box box = worldBox(*w);
    auto frame = [&](float inset, float thickness, Color3B colour) {
        const Vec2 lo = box.lo - Vec2(kMargin - inset, kMargin - inset);
        const Vec2 hi = box.hi + Vec2(kMargin - inset, kMargin - inset);
        const float width = hi.x - lo.x, height = hi.y - lo.y;
        auto bar = [&](float x, float y, float bw, float bh) {
            renderer.drawSolid(Affine{1, 0, 0, 1, x, y}, bw, bh, colour.r / 255.f, colour.g / 255.f,
                               colour.b / 255.f, 1.f);
        };
        bar(lo.x, lo.y, width, thickness);
        bar(lo.x, hi.y - thickness, width, thickness);
        bar(lo.x, lo.y, thickness, height);
        bar(hi.x - thickness, lo.y, thickness, height);
    };
    frame(0.f, kLine + 2 * kRim, Color3B(27, 31, 59));
    frame(kRim, kLine, Color3B::WHITE);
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
    const std::vector<Widget*> all = candidates();
    const bool stillThere = focused_ && std::find(all.begin(), all.end(), focused_.get()) != all.end();
    if (shown_ && stillThere && isActive()) return true;
    if (all.empty()) {
        hide();
        return false;
    }
    // Shown again where it was, when that button is still there.
    if (stillThere) {
        focus(focused_.get());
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
    const std::vector<Widget*> all = candidates();
    // The nearest within 45 degrees of that way; failing that, within about 68 degrees, so that
    // a corner button is still reached, but the last card of a row does not jump up to the
    // close button far off to the side.
    for (float widest : {kNarrowCone, kWideCone}) {
        Widget* best = nullptr;
        float bestScore = std::numeric_limits<float>::max();
        for (Widget* w : all) {
            if (w == focused_.get()) continue;
            const Vec2 v = worldBox(*w).centre() - from;
            const float along = v.x * dir.x + v.y * dir.y;
            const float side = std::abs(v.x * dir.y - v.y * dir.x);
            if (along < 1.f || side > along * widest) continue;
            const float score = along + kSideWeight * side;
            if (score < bestScore) {
                bestScore = score;
                best = w;
            }
        }
        if (best) {
            focus(best);
            return;
        }
    }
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

} // namespace kite::ui
