// Pictures of the Challenge mode and the coin shop's refills: the mode switch, the minimap,
// the kill feed's word, the end panel's words, the zero-stock tip and the refill buttons.
#include "resgen/ButtonArt.h"
#include "resgen/Jobs.h"
#include "resgen/Palette.h"

namespace resgen {
namespace {

// A word on a transparent strip, white with a dark outline (tinted where it is shown).
void word(Context& ctx, const char* name, int w, int h, const char* text, double size) {
    Canvas cv(w, h, ctx.out.scale());
    TextStyle ts;
    ts.size = size;
    ts.outline = 3;
    ts.outlineColor = palette::ink;
    ts.maxWidth = w - 6;
    draw::text(cv.cr(), ctx.fonts, text, w / 2.0, h / 2.0, ts);
    ctx.out.png(cv, "image", name);
}

void modeSwitch(Context& ctx) {
    textButton(ctx.out, ctx.fonts, "btn_mode_classic.png", 190, 64, palette::blue, "CLASSIC");
    textButton(ctx.out, ctx.fonts, "btn_mode_challenge.png", 190, 64, palette::red, "CHALLENGE");
}

void minimap(Context& ctx) {
    Canvas bg(150, 150, ctx.out.scale());
    cairo_t* cr = bg.cr();
    draw::roundedRect(cr, 2, 2, 146, 146, 10);
    draw::fillAndStroke(cr, Color{0.04, 0.06, 0.16, 0.55}, 2.5, Color{1, 1, 1, 0.6});
    ctx.out.png(bg, "image", "minimap_bg.png");
    Canvas dot(16, 16, ctx.out.scale());
    draw::circle(dot.cr(), 8, 8, 7);
    draw::fill(dot.cr(), palette::white);
    ctx.out.png(dot, "image", "minimap_dot.png");
}

void words(Context& ctx) {
    word(ctx, "feed_ate.png", 60, 26, "ate", 18);
    word(ctx, "word_place.png", 120, 30, "PLACE", 22);
    word(ctx, "word_coins.png", 120, 30, "COINS", 22);
    word(ctx, "tip_no_stock.png", 260, 30, "None left: buy more in the shop", 16);
}

void refills(Context& ctx) {
    textButton(ctx.out, ctx.fonts, "btn_refill_shield.png", 230, 60, palette::blue, "SHIELD +1  100");
    textButton(ctx.out, ctx.fonts, "btn_refill_grow.png", 230, 60, palette::green, "GROW +1  100");
}

} // namespace

void makeChallengePictures(Context& ctx) { queue(ctx, {modeSwitch, minimap, words, refills}); }

} // namespace resgen
