#pragma once
// The quit question inside the game: the screen dimmed, the "dialog_quit.png" panel popping up
// with its yes and no buttons. It takes every touch while it is open, so nothing behind it can
// be pressed. Yes or no closes it and reports the answer once.
#include <functional>
#include <vector>
#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace kite::ui {
class Button;
}

class QuitPanel : public kite::Node {
public:
    static constexpr const char* kName = "QuitPanel";
    static constexpr const char* kYesName = "btn_quit_yes";
    static constexpr const char* kNoName = "btn_quit_no";

    // `answered(true)` means quit.
    static QuitPanel* create(std::function<void(bool quit)> answered);
    bool init() override;
    const char* kindName() const override { return "QuitPanel"; }

    // Closes the panel (removes it from its parent) and reports the answer.
    void answer(bool quit);
    // While open, the screens behind it hold still (no animation to draw again behind the
    // dimming); the back key answers "no".
    void onEnter() override;
    void onExit() override;

private:
    kite::ui::Button* addButton(kite::Node* box, const char* name, const char* picture, float x, float y, bool quit);
    std::function<void(bool)> answered_;
    std::vector<kite::RefPtr<kite::Node>> stilled_;
};
