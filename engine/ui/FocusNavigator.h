#pragma once
// Keyboard and pad focus over the buttons of the running scene, for players without a pointer:
// Left and Right (the pad's cross, its left stick) move the focus to the next button of its row,
// else to the nearest button that way, Up and Down to the nearest row of buttons above or below in reading order, Tab to the next
// button in reading order and Shift+Tab back; Enter, Space or the pad's A press the focused
// button (through its own touch path), the pad's B calls the back handler. The focus rests only
// on buttons a touch could reach: those drawn above the top-most modal panel (a touch-swallowing
// panel over the whole screen). When a panel opens over the focused button the focus goes to the
// panel's starting choice (a button marked as the default, else the one nearest the middle) and
// comes back to that button when the panel closes. A frame is drawn around the focused button,
// over everything, once navigation has been used; it goes away when the mouse moves or a touch
// reaches the scene, so that touch players never see it. Not a node: the scene that owns it
// attaches it (its listeners belong to that scene node), and it stays out of the scene's list of
// screens.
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
    // Once a frame: puts the frame away when navigation is not active any more, and follows a
    // panel opened over the focused button or closed from over its opener.
    void refresh();

    // While this says no (a running match, where keys and pads steer), navigation input is
    // ignored and no frame is drawn.
    void setActiveCheck(std::function<bool()> check) { activeCheck_ = std::move(check); }
    // The pad's B.
    void setBackHandler(std::function<void()> back) { back_ = std::move(back); }

    // Moves the focus that way; the first move after a touch (or none yet) only shows it on the
    // button nearest the screen's centre.
    void move(Vec2 direction);
    // The next button in reading order (the previous one when backwards), wrapping round.
    void next(bool backwards = false);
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
    // Buttons whose middles lie this close in height are one row of the reading order.
    static constexpr float kRowTolerance = 12.f;

    // Rows from the top, each left to right.
    static std::vector<Widget*> readingOrder(std::vector<Widget*> widgets);

private:
    // True when a shown focus is there to act on (showing one first if there was none).
    bool ensureFocus();
    void focus(Widget* widget);
    // Moves the focus off a button that a panel now covers, or back onto the one that opened a
    // panel now closed; false when no button can take it.
    bool followTopScreen(const std::vector<Widget*>& all);
    // Where the focus starts on a screen: its default choice, else the button nearest the middle.
    static Widget* startingChoice(const std::vector<Widget*>& all);
    // The next row above (up) or below, and in it the button nearest `from` across.
    static Widget* nextRow(const std::vector<Widget*>& all, Vec2 from, bool up);
    void onKey(KeyCode key, bool down);
    void onPad(PadButton button, bool down);
    void onStick(Vec2 stick);

    void detach();

    std::vector<RefPtr<EventListener>> listeners_;
    RefPtr<Widget> focused_;
    RefPtr<Widget> pressed_;
    // Buttons that opened the panels over them, the latest last.
    std::vector<RefPtr<Widget>> openers_;
    bool shown_ = false;
    bool stickArmed_ = true;
    std::function<bool()> activeCheck_;
    std::function<void()> back_;
};

} // namespace kite::ui
