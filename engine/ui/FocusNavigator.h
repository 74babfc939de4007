#pragma once
// Keyboard and pad focus over the buttons of the running scene, for players without a pointer:
// arrow keys, the pad's cross or its left stick move the focus to the nearest button that way,
// Tab to the next one in reading order; Enter, Space or the pad's A press the focused button
// (through its own touch path), the pad's B calls the back handler. The focus rests only on
// buttons a touch could reach: those drawn above the top-most modal panel (a touch-swallowing
// panel over the whole screen). A frame is drawn around the focused button, over everything,
// once navigation has been used; it goes away when the mouse moves or a touch reaches the
// scene, so that touch players never see it. Not a node: the scene that owns it attaches it (its listeners
// belong to that scene node), and it stays out of the scene's list of screens.
#include <functional>
#include <vector>
#include "engine/base/RefPtr.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"

namespace kite::ui {

class FocusNavigator {
public:
    FocusNavigator() = default;
    ~FocusNavigator();
    FocusNavigator(const FocusNavigator&) = delete;
    FocusNavigator& operator=(const FocusNavigator&) = delete;

    // Listens through listeners owned by `owner` (the scene, each time it enters the stage).
    void attach(Node* owner);
    // Puts the frame away when navigation is not active any more (call once a frame).
    void refresh();

    // While this says no (a running match, where keys and pads steer), navigation input is
    // ignored and no frame is drawn.
    void setActiveCheck(std::function<bool()> check) { activeCheck_ = std::move(check); }
    // The pad's B.
    void setBackHandler(std::function<void()> back) { back_ = std::move(back); }

    // Moves the focus that way; the first move after a touch (or none yet) only shows it on the
    // button nearest the screen's centre.
    void move(Vec2 direction);
    void next();
    bool press();
    void release();

    bool isActive() const { return !activeCheck_ || activeCheck_(); }
    // The focused button while the frame is shown, else null.
    Widget* getFocused() const;
    // Buttons the focus may rest on now, in drawing order.
    std::vector<Widget*> candidates() const;

    void hide();
    // The frame around the focused button, over everything (from the scene's drawOverlay).
    void draw(Renderer& renderer) const;

    // How far the stick must lean to move the focus, and back to let it move again.
    static constexpr float kStickMove = 0.6f;
    static constexpr float kStickRearm = 0.3f;

private:
    // True when a shown focus is there to act on (showing one first if there was none).
    bool ensureFocus();
    void focus(Widget* widget);
    void onKey(KeyCode key, bool down);
    void onPad(PadButton button, bool down);
    void onStick(Vec2 stick);

    void detach();

    std::vector<RefPtr<EventListener>> listeners_;
    RefPtr<Widget> focused_;
    RefPtr<Widget> pressed_;
    bool shown_ = false;
    bool stickArmed_ = true;
    std::function<bool()> activeCheck_;
    std::function<void()> back_;
};

} // namespace kite::ui
