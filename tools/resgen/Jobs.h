#pragma once
// The generator's jobs, one per source file; main runs them in a fixed order.
#include <string>
#include "resgen/Canvas.h"
#include "resgen/Output.h"
#include "resgen/TaskList.h"

namespace resgen {

struct Context {
    const Fonts& fonts;
    Output& out;
    TaskList& tasks;  // jobs queue their work here; main runs it on all cores
};

void makeArenaPictures(Context& ctx);   // ArenaPictures.cpp
void makeBallSkins(Context& ctx);       // BallSkins.cpp
void makeSkinExtras(Context& ctx);      // SkinExtras.cpp: face, shield, sheets
void makeNameStrips(Context& ctx);      // NameStrips.cpp
void makeDigits(Context& ctx);          // Digits.cpp
void makeHudPictures(Context& ctx);     // HudPictures.cpp
void makeMenuPictures(Context& ctx);    // MenuPictures.cpp
void makeShopPictures(Context& ctx);    // ShopPictures.cpp
void makePanelPictures(Context& ctx);   // PanelPictures.cpp: statistics, help, dialogs
void makeSounds(Context& ctx);          // Sounds.cpp

// ContactSheet.cpp: every picture under root's image/ and skin/ on one sheet with its name.
void writeContactSheet(const Fonts& fonts, const std::string& resRoot, const std::string& outPng);

} // namespace resgen
