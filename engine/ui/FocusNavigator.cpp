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
    if (!shown_) return;
    if (!isActive()) {
        hide();
        return;
    }
    followTopScreen(candidates());
}

bool FocusNavigator::followTopScreen(const std::vector<Widget*>& all) {
    auto has = [&all](const Widget* w) { return w && std::find(all.begin(), all.end(), w) != all.end(); };
    if (has(focused_.get())) return true;
    // A panel closed: back to the button that opened it.
    while (!openers_.empty()) {
        RefPtr<Widget> opener = openers_.back();
        if (has(opener.get())) {
            openers_.pop_back();
            focus(opener.get());
            return true;
        }
        // Still under an open panel; one gone with its screen is forgotten.
        if (opener->isRunning() && opener->isVisibleInTree()) break;
        openers_.pop_back();
    }
    Widget* next = nullptr;
    if (focused_ && focused_->isRunning() && focused_->isVisibleInTree() && takesFocus(*focused_)) {
        // Covered by a panel that opened over it: the panel's starting choice, and back here after.
        openers_.push_back(focused_);
        next = startingChoice(all);
    } else if (focused_ && focused_->isRunning() && !all.empty()) {
        // Switched off or hidden where it stands (a chosen card): the nearest button takes it.
        const Vec2 at = worldBox(*focused_).centre();
        next = *std::min_element(all.begin(), all.end(), [&at](Widget* a, Widget* b) {
            return worldBox(*a).centre().distance(at) < worldBox(*b).centre().distance(at);
        });
    } else {
        next = startingChoice(all);
    }
    if (!next) {
        hide();
        return false;
    }
    focus(next);
    return true;
}

Widget* FocusNavigator::startingChoice(const std::vector<Widget*>& all) {
    for (Widget* w : all)
        if (w->isFocusDefault()) return w;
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
    return best;
}

std::vector<Widget*> FocusNavigator::readingOrder(std::vector<Widget*> widgets) {
    std::vector<std::pair<Vec2, Widget*>> placed;
    placed.reserve(widgets.size());
    for (Widget* w : widgets) placed.emplace_back(worldBox(*w).centre(), w);
    // Top to bottom first; then each row (middles within the tolerance of its first) left to right.
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first.y > b.first.y; });
    for (size_t row = 0; row < placed.size();) {
        size_t end = row + 1;
        while (end < placed.size() && placed[row].first.y - placed[end].first.y <= kRowTolerance) ++end;
        std::stable_sort(placed.begin() + static_cast<std::ptrdiff_t>(row), placed.begin() + static_cast<std::ptrdiff_t>(end),
                         [](const auto& a, const auto& b) { return a.first.x < b.first.x; });
        row = end;
    }
    for (size_t i = 0; i < placed.size(); ++i) widgets[i] = placed[i].second;
    return widgets;
}

Widget* FocusNavigator::nextRow(const std::vector<Widget*>& all, Vec2 from, bool up) {
    // The nearest row that way: the button whose middle is nearest in height beyond the
    // tolerance, then every button of that row.
    float rowY = 0.f;
    bool found = false;
    for (Widget* w : all) {
        const float y = worldBox(*w).centre().y;
        const float beyond = up ? y - from.y : from.y - y;
        if (beyond <= kRowTolerance) continue;
        if (!found || std::abs(y - from.y) < std::abs(rowY - from.y)) rowY = y;
        found = true;
    }
    if (!found) return nullptr;
    Widget* best = nullptr;
    float bestAcross = std::numeric_limits<float>::max();
    for (Widget* w : all) {
        const Vec2 c = worldBox(*w).centre();
        if (std::abs(c.y - rowY) > kRowTolerance) continue;
        const float beyond = up ? c.y - from.y : from.y - c.y;
        if (beyond <= kRowTolerance) continue;
        const float across = std::abs(c.x - from.x);
        if (across < bestAcross) {
            bestAcross = across;
            best = w;
        }
    }
    return best;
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
    if (all.empty()) {
        hide();
        return false;
    }
    if (shown_ && isActive()) {
        if (std::find(all.begin(), all.end(), focused_.get()) != all.end()) return true;
        // It moved with a panel opened or closed: this input only shows where it went.
        followTopScreen(all);
        return false;
    }
    // Shown again where it was when that button is still there; else where its screen starts.
    const bool stillThere = focused_ && std::find(all.begin(), all.end(), focused_.get()) != all.end();
    focus(stillThere ? focused_.get() : startingChoice(all));
    return false;
}

void FocusNavigator::move(Vec2 direction) {
    if (!isActive() || !ensureFocus()) return;
    const float length = direction.length();
    if (length == 0.f) return;
    const Vec2 dir = direction * (1.f / length);
    const Vec2 from = worldBox(*focused_).centre();
    const std::vector<Widget*> all = candidates();
    // Up and down go row by row, as the eye reads: no button is skipped for one further on.
    if (std::abs(dir.y) > std::abs(dir.x)) {
        if (Widget* below = nextRow(all, from, dir.y > 0.f)) focus(below);
        return;
    }
    // Sideways the nearest of the same row first, then any within the cones below.
    Widget* inRow = nullptr;
    float nearest = std::numeric_limits<float>::max();
    for (Widget* w : all) {
        const Vec2 c = worldBox(*w).centre();
        const float along = (c.x - from.x) * dir.x;
        if (w == focused_.get() || std::abs(c.y - from.y) > kRowTolerance || along < 1.f || along >= nearest) continue;
        nearest = along;
        inRow = w;
    }
    if (inRow) {
        focus(inRow);
        return;
    }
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

void FocusNavigator::next(bool backwards) {
    if (!isActive() || !ensureFocus()) return;
    const std::vector<Widget*> all = readingOrder(candidates());
    auto it = std::find(all.begin(), all.end(), focused_.get());
    if (it == all.end()) return;
    if (backwards) {
        focus(it == all.begin() ? all.back() : *(it - 1));
    } else {
        ++it;
        focus(it == all.end() ? all.front() : *it);
    }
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
    case KeyCode::BackTab: next(true); break;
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
