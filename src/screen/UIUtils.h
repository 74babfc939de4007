#pragma once
// Stateless helpers for screens: find widgets by name, attach button handlers, open and close
// dialogs with a short animation, build frame animations, joystick and heading helpers.
// A missing node or button logs one line naming it and gives null.
#include <functional>
#include <string>
#include "engine/actions/Action.h"
#include "engine/base/Math.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"

class UIUtils {
public:
    using ClickHandler = std::function<void(kite::Ref* sender)>;
    using TouchHandler = std::function<void(kite::Ref* sender, kite::ui::TouchEventType type)>;

    static kite::Node* seekNodeByName(kite::Node* root, const std::string& name);
    static kite::ui::Button* initButtonClick(kite::Node* root, const std::string& name, ClickHandler handler);
    static kite::ui::Button* initButtonTouch(kite::Node* root, const std::string& name, TouchHandler handler);
    static void showDialog(kite::Node* root, const std::string& name, float duration);
    static void hideDialog(kite::Node* root, const std::string& name, float duration);
    static void hideDialogByMove(kite::Node* root, const std::string& name, const kite::Vec2& offset, float duration);
    static kite::Action* getEffectAction(int n, const char* const* names, float delay, bool forever);
    // Unsigned angle in [0, pi] between (x1, y1) and (x2, y2), in 32-bit floats.
    static float getVectorRadians(float x1, float y1, float x2, float y2);
};
