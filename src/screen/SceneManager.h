#pragma once
// Screen routing: replace the screen, stack a dialog, close a dialog, make a screen by name.
// A null screen or dialog (its factory failed) is logged and changes nothing.
#include <functional>
#include <map>
#include <string>
#include "engine/base/Ref.h"

class BaseLayer;
class ScreenHost;

namespace kite {
class Node;
}

class SceneManager : public kite::Ref {
public:
    static SceneManager* getInstance();
    // The scene that holds the screens (not owned; null when it is gone).
    void setHost(ScreenHost* host) { screenHost = host; }
    void addLayer(BaseLayer* screen);
    void addDialog(BaseLayer* dialog);
    void removeLayerByName(const char* name);
    // The layer of that name in the scene, or null.
    kite::Node* findLayer(const std::string& name) const;

    // Screens made by name: a screen can go to another without including it (the match's
    // "back" goes to the main menu, which includes the match). The program's shell registers
    // the makers.
    void setScreenFactory(const std::string& name, std::function<BaseLayer*()> make);
    // A new screen of that name, or null when none is registered (or it could not be made).
    BaseLayer* createScreen(const std::string& name) const;

private:
    SceneManager() = default;
    static SceneManager* sceneManager;
    ScreenHost* screenHost = nullptr;
    std::map<std::string, std::function<BaseLayer*()>> factories;
};
