#pragma once
// The native initialisation entry: what the host calls when it loads the game library.
#include "app/GameApp.h"

// Writes one line under the tag "main" and creates the application object, which registers
// itself with the engine. The caller owns it (it normally lives until the process ends).
// A second call returns null: there is only one application per process.
GameApp* nativeInit(GameApp::LaunchOptions options = {});
