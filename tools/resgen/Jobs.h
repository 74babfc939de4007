#pragma once
// The generator's jobs, one per source file; main runs them in a fixed order.
#include <initializer_list>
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

// A job that needs nothing but the context.
using Job = void (*)(Context&);
// Queues each job on the context's task list.
inline void queue(Context& ctx, std::initializer_list<Job> jobs) {
    for (Job job : jobs) ctx.tasks.add([&ctx, job] { job(ctx); });
}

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
void makeAppIcons(Context& ctx);        // AppIcons.cpp: the desktop and window icon
void makeChallengePictures(Context& ctx);  // ChallengePictures.cpp: mode switch, minimap, refills
void makeOnlinePictures(Context& ctx);     // OnlinePictures.cpp: the online menu and its titles

// The sizes of the icon, "icons/<N>x<N>/brevon.png" (the hicolor theme's usual ones).
inline constexpr int kAppIconSizes[] = {16, 24, 32, 48, 64, 128, 192, 256, 512};

// ContactSheet.cpp: every picture under root's image/ and skin/ on one sheet with its name.
void writeContactSheet(const Fonts& fonts, const std::string& resRoot, const std::string& outPng);

} // namespace resgen
