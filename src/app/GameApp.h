#pragma once
// The application object: the launch sequence, background and foreground.
#include "engine/app/Application.h"

class GameApp : public kite::Application {
public:
    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};
