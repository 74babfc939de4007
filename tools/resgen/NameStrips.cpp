// Text drawn as pictures: the forty player names, the sixteen skin names and the achievement
// requirements. All WHITE so the game's tints (green, light blue, black, red) colour them.
#include <array>
#include <string>
#include "resgen/Jobs.h"
#include "resgen/SkinCatalog.h"

namespace resgen {

namespace {

// Name index k (1..40) is entry k - 1.
const std::array<const char*, 40> kPlayerNames{{
    "Bubbles", "Captain Zoom", "Pixel Pop", "Jelly Bean", "Noodle", "Ziggy", "Mango Tango", "Sir Rolls-a-lot",
    "Blip", "Comet", "Dizzy", "Gumdrop", "Marble King", "Nova", "Pogo", "Quasar",
    "Rolo", "Sparky", "Turbo Tom", "Wobble", "Yoyo", "Zappy", "Fizz", "Hoopla",
    "Kiwi", "Lemon Drop", "Moonpie", "Orbit", "Peppy", "Rascal", "Snappy", "Twinkle",
    "Biscuit", "Cosmo", "Doodle", "Echo", "Frosty", "Gizmo", "Honey Bun", "Inky",
}};

// The text starts 45 px in, leaving room for the ranking board's place numbers and the menu's
// name-plate icon.
constexpr double kNameLeft = 45;

void playerNames(Context& ctx) {
    Canvas cv(230, 1000, ctx.out.scale());
    cairo_t* cr = cv.cr();
    for (size_t k = 0; k < kPlayerNames.size(); ++k) {
        TextStyle ts;
        ts.size = 18;
        ts.align = Align::Left;
        ts.outline = 2.6;
        ts.outlineColor = Color::hex(0x101328);
        ts.maxWidth = 230 - kNameLeft - 4;
        draw::text(cr, ctx.fonts, kPlayerNames[k], kNameLeft, 25.0 * k + 12.5, ts);
    }
    ctx.out.png(cv, "skin", "skin_player_name.png");
}

void skinNames(Context& ctx) {
    Canvas cv(90, 480, ctx.out.scale());
    cairo_t* cr = cv.cr();
    for (int s = 1; s <= kSkinCount; ++s) {
        TextStyle ts;
        ts.size = 15;
        ts.outline = 2.2;
        ts.outlineColor = Color::hex(0x101328);
        ts.maxWidth = 86;
        draw::text(cr, ctx.fonts, skinCatalog()[s - 1].name, 45, 30.0 * (s - 1) + 15, ts);
    }
    ctx.out.png(cv, "image", "mall_skin_names.png");
}

void achievementTexts(Context& ctx) {
    Canvas cv(130, 140, ctx.out.scale());
    cairo_t* cr = cv.cr();
    for (int n = 11; n <= 16; ++n) {
        TextStyle ts;
        ts.size = 14;
        ts.outline = 0;
        ts.maxWidth = 126;
        // What unlocks the skin, in full: a score in one match (the best over many does not count).
        std::string text = "Score " + std::to_string(kAchievementScores[n - 11]) + " in a match";
        draw::text(cr, ctx.fonts, text, 65, 20.0 * (n - 10) + 10, ts);
    }
    ctx.out.png(cv, "image", "mall_skin_achi.png");
}

} // namespace

void makeNameStrips(Context& ctx) {
    queue(ctx, {playerNames, skinNames, achievementTexts});
}

} // namespace resgen
