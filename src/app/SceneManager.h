#pragma once
// Screen routing: replace the screen, stack a dialog, close a dialog, end the running match.
// A null screen or dialog (its factory failed) is logged and changes nothing.
#include "engine/base/Ref.h"

class BaseLayer;
class GameLayer;

class SceneManager : public kite::Ref {
public:
    static SceneManager* getInstance();
    void addLayer(BaseLayer* screen);
    void addDialog(BaseLayer* dialog);
    void removeLayerByName(const char* name);
    void gameOver();
    // The match screen in the scene, or null.
    GameLayer* runningMatch() const;

private:
    SceneManager() = default;
    static SceneManager* sceneManager;
};
