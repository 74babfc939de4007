// The main menu: background, logo, play button, the round menu buttons, the name plate and
// the settings panel with its switches and selection mark.
#include <cmath>
#include <string>
#include "resgen/ButtonArt.h"
#include "resgen/Jobs.h"
#include "resgen/PanelArt.h"
#include "resgen/Random.h"
#include "resgen/SkinCatalog.h"

namespace resgen {

namespace {

// Draws in the skin's own 256-unit square, whose centre (128, 128) is moved to (cx, cy), so the
// sizes below are skin units, not canvas points. A diameter of 64 scales all by 0.25, outlines
// included. The eyes turn with the skin, and the outer save and restore leave the caller's
// transform untouched.
void ballWithFace(cairo_t* cr, int skin, double cx, double cy, double diameter, double rotation) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, rotation);
    cairo_scale(cr, diameter / 256, diameter / 256);
    cairo_translate(cr, -128, -128);
    paintSkinFrame(cr, skin, 1);
    // Eyes, looking the way the ball rolls.
    for (int side = -1; side <= 1; side += 2) {
        // The eyes sit at x 90 and 166, 42 units below the ball's centre before rotation.
        double ex = 128 + side * 38, ey = 170;
        cairo_save(cr);
        cairo_translate(cr, ex, ey);
        cairo_scale(cr, 25, 29);
        draw::circle(cr, 0, 0, 1);
        // The path outlives the restore. Undoing the 25 x 29 scale before stroking keeps the
        // outline evenly 4 wide instead of stretching it with the ellipse.
        cairo_restore(cr);
        draw::fillAndStroke(cr, palette::white, 4, palette::ink);
        // The pupil is shifted 3 towards the middle and 11 down. No colour is set for it, so it
        // takes the source that fillAndStroke left behind.
        draw::circle(cr, ex - side * 3, ey + 11, 14);
        cairo_fill(cr);
        draw::circle(cr, ex - side * 3 - 5, ey + 6, 5);
        draw::fill(cr, palette::white);
    }
    cairo_restore(cr);
}

// Layers go down back to front, so the order of the blocks is the stacking order.
void mainBackground(Context& ctx) {
    Canvas cv(1024, 576, ctx.out.scale());
    cairo_t* cr = cv.cr();
    draw::linear(cr, 0, 0, 0, 576, {{0, Color::hex(0x2B1E6B)}, {0.55, Color::hex(0x1C4E8A)}, {1, Color::hex(0x12807E)}});
    cairo_paint(cr);
    // Sun burst behind the logo.
    for (int i = 0; i < 24; ++i) {
        // Rays start every 15 degrees and are 7.5 wide, so ray and gap alternate. They gather in
        // one path that is filled once after the loop. Radius 900 passes the farthest corner,
        // about 666 away.
        double a = i * 2 * M_PI / 24;
        cairo_move_to(cr, 512, 150);
        cairo_arc(cr, 512, 150, 900, a, a + M_PI / 24);
        cairo_close_path(cr);
    }
    draw::fill(cr, Color{1, 1, 1, 0.04});
    // Soft bokeh.
    Random rng(2024);
    const Color bokeh[5] = {palette::pink, palette::cyan, palette::gold, palette::lime, Color::hex(0xB388FF)};
    for (int i = 0; i < 38; ++i) {
        // Bokeh and sprinkles draw from the same generator, so adding, removing or reordering a
        // draw here shifts everything scattered after it.
        double x = rng.range(0, 1024), y = rng.range(0, 576), r = rng.range(8, 46);
        const Color& c = bokeh[rng.below(5)];
        // The gradient reaches zero alpha at r, the radius of the circle it fills, so no hard edge
        // shows.
        draw::radial(cr, x, y, 0, x, y, r, {{0, c.withAlpha(0.28)}, {0.7, c.withAlpha(0.12)}, {1, c.withAlpha(0)}});
        draw::circle(cr, x, y, r);
        cairo_fill(cr);
    }
    // Food sprinkles.
    for (int i = 0; i < 60; ++i) {
        double x = rng.range(0, 1024), y = rng.range(0, 576);
        const Color& c = bokeh[rng.below(5)];
        // Keeps sprinkles out of an ellipse around (512, 300), 330 wide and about 206 high to each
        // side. At x 512, y 100 gives 320 and is skipped, while y 90 gives 336 and stays. A
        // skipped sprinkle has used its position and colour draws but not its size draw.
        if (std::hypot(x - 512, (y - 300) * 1.6) < 330) continue;
        if (i % 3 == 0) draw::star(cr, x, y, 7, 3, 5, rng.range(0, 1));
        else draw::circle(cr, x, y, rng.range(3, 6));
        draw::fill(cr, c.withAlpha(0.85));
    }
    // A few balls rolling at the sides.
    struct Deco { int skin; double x, y, d, rot; };
    const Deco balls[] = {{1, 105, 455, 120, 0.5}, {8, 215, 160, 86, -0.4}, {12, 70, 250, 70, 0.9},
                          {5, 925, 440, 130, -0.6}, {15, 830, 150, 80, 0.3}, {9, 975, 260, 64, -1.1},
                          {3, 300, 520, 54, 1.4}, {10, 720, 530, 60, -0.2}};
    for (const Deco& b : balls) {
        // The shadow goes under the ball, so it must be painted first. For the ball at y 455 with
        // diameter 120 it is centred at y 509, reaching 60 to each side but only 18 up and down.
        // The gradient is set before the squash and stays circular.
        draw::radial(cr, b.x, b.y + b.d * 0.45, 0, b.x, b.y + b.d * 0.45, b.d * 0.5,
                     {{0, Color{0, 0, 0, 0.3}}, {1, Color{0, 0, 0, 0}}});
        cairo_save(cr);
        cairo_translate(cr, b.x, b.y + b.d * 0.45);
        cairo_scale(cr, 1, 0.3);
        draw::circle(cr, 0, 0, b.d * 0.5);
        cairo_restore(cr);
        cairo_fill(cr);
        ballWithFace(cr, b.skin, b.x, b.y, b.d, b.rot);
    }
    // Darken the bottom so the button row reads.
    draw::linear(cr, 0, 420, 0, 576, {{0, Color{0, 0, 0, 0}}, {1, Color{0, 0, 0, 0.3}}});
    cairo_paint(cr);
    ctx.out.png(cv, "image", "main_bg.png");
}

// The blank at index 4 holds the ball's place. The letters, fills and widths share one index, so a
// change to the word has to keep all three and both loops in step.
void logo(Context& ctx) {
    const int w = 600, h = 180;
    Canvas cv(w, h, ctx.out.scale());
    cairo_t* cr = cv.cr();
    const std::string letters = "BREV N";
    const Color fills[6] = {Color::hex(0xFF5C8A), Color::hex(0xFFB020), Color::hex(0x7BE34A), Color::hex(0x39C6FF),
                            Color{}, Color::hex(0xB57BFF)};
    const double size = 128;
    // Measure the word with a ball in place of the O.
    double widths[6], total = 0;
    for (int i = 0; i < 6; ++i) {
        widths[i] = i == 4 ? 110 : draw::textWidth(cr, ctx.fonts, std::string(1, letters[i]), size, true);
        // Each advance is 6 less than the width, which pulls neighbours together. The drawing loop
        // must step by the same amount, or the word no longer fits the start computed from this
        // total.
        total += widths[i] - 6;
    }
    double x = (w - total) / 2;
    const double cy = 92;
    for (int i = 0; i < 6; ++i) {
        double lx = x + widths[i] / 2;
        // Even letters lean anticlockwise by 0.06 radians and sit 4 lower; odd ones lean clockwise
        // and sit 6 higher, as y grows downwards. The ball ignores both values.
        double tilt = (i % 2 ? 0.06 : -0.06);
        double bob = (i % 2 ? -6 : 4);
        if (i == 4) {
            ballWithFace(cr, 11, lx, cy + 4, 112, -0.25);
        } else {
            cairo_save(cr);
            // Moving the origin to the letter first makes the rotation turn it in place rather
            // than swing it around the canvas corner.
            cairo_translate(cr, lx, cy + bob);
            cairo_rotate(cr, tilt);
            TextStyle ts;
            ts.size = size;
            ts.outline = 9;
            ts.outlineColor = palette::ink;
            ts.shadow = 7;
            ts.shadowColor = Color{0, 0, 0, 0.45};
            ts.gradient = true;
            ts.fill = fills[i].lighter(0.45);
            ts.fillBottom = fills[i];
            draw::text(cr, ctx.fonts, std::string(1, letters[i]), 0, 0, ts);
            // Gloss stripe on the upper part of each letter.
            cairo_restore(cr);
        }
        x += widths[i] - 6;
    }
    ctx.out.png(cv, "image", "logo.png");
}

void menuButtons(Context& ctx) {
    textButton(ctx.out, ctx.fonts, "btn_start.png", 300, 104, palette::green, "PLAY", Icon::Play);
    menuButton(ctx.out, ctx.fonts, "btn_settings.png", palette::blue, Icon::Gear, "SETTINGS");
    menuButton(ctx.out, ctx.fonts, "btn_help.png", palette::purple, Icon::Question, "HELP");
    menuButton(ctx.out, ctx.fonts, "btn_stats.png", palette::teal, Icon::Chart, "STATS");
    menuButton(ctx.out, ctx.fonts, "btn_shop.png", palette::orange, Icon::Cart, "SKINS");
    menuButton(ctx.out, ctx.fonts, "btn_quit.png", palette::red, Icon::Power, "QUIT");
    textButton(ctx.out, ctx.fonts, "btn_change_name.png", 140, 54, palette::yellow, "NAME", Icon::Shuffle);
    roundButton(ctx.out, ctx.fonts, "btn_close.png", 60, 60, palette::red, Icon::Close, "", 0.42);
}

// 300 x 50: the name strip (230 x 25, text from x 45) sits in the middle, an icon at the left.
void namePlate(Context& ctx) {
    Canvas cv(300, 50, ctx.out.scale());
    cairo_t* cr = cv.cr();
    paintPillPlate(cv, 2, Color{0.04, 0.06, 0.16, 0.6}, 2.5, Color{1, 1, 1, 0.5});
    // The disc ends at x 59. The 230-wide strip centred in 300 starts at 35, so its text begins at
    // 80, clear of the disc.
    draw::circle(cr, 42, 25, 17);
    draw::fill(cr, palette::gold);
    IconStyle is;
    is.outlineWidth = 2;
    drawIcon(cr, Icon::Person, 42, 26, 22, is);
    ctx.out.png(cv, "image", "name_plate.png");
}

// Settings 500 x 340: header, MUSIC row at 135 from the top, EFFECTS row at 225; the switches
// sit at x 300 (on) and 403 (off).
void settingsPanel(Context& ctx) {
    Canvas cv(500, 340, ctx.out.scale());
    cairo_t* cr = cv.cr();
    paintTitledPanel(cv, ctx.fonts, 28, "SETTINGS", 260, palette::yellow);
    // The wells span y 101 to 169 and 191 to 259. The caption is held to x 250, short of the ON
    // switch. Designated initializers must follow the field order of RowStyle.
    const RowStyle row{.x = 34, .width = 432, .height = 68, .radius = 22, .well = palette::panelInner.withAlpha(0.85),
                       .iconX = 72, .iconSize = 36, .iconOutline = 2.5, .textX = 100, .textSize = 24, .textOutline = 2.5,
                       .textMaxWidth = 150};
    paintIconRow(cr, ctx.fonts, 135, Icon::Music, "MUSIC", row);
    paintIconRow(cr, ctx.fonts, 225, Icon::Speaker, "EFFECTS", row);
    ctx.out.png(cv, "image", "set_panel.png");

    textButton(ctx.out, ctx.fonts, "btn_on.png", 92, 52, palette::green, "ON");
    textButton(ctx.out, ctx.fonts, "btn_off.png", 92, 52, palette::red, "OFF");

    // The selection mark: a gold frame around a 92 x 52 switch with a tick badge.
    Canvas mark(112, 72, ctx.out.scale());
    cairo_t* m = mark.cr();
    // The 100 x 60 frame leaves 4 on each side of the switch, whose top left corner therefore
    // falls at (9, 11) in this picture.
    draw::roundedRect(m, 5, 7, 100, 60, 22);
    cairo_set_line_width(m, 7);
    draw::setColor(m, palette::ink);
    // The path is kept for the gold stroke, which at 4 over 7 leaves 1.5 of ink showing on both
    // edges.
    cairo_stroke_preserve(m);
    draw::stroke(m, 4, palette::gold);
    draw::circle(m, 96, 15, 12);
    draw::fillAndStroke(m, palette::gold, 2.5, palette::ink);
    IconStyle is;
    is.outlineWidth = 0;
    is.fill = palette::ink;
    drawIcon(m, Icon::Check, 96, 15, 14, is);
    ctx.out.png(mark, "image", "img_selected.png");
}

} // namespace

void makeMenuPictures(Context& ctx) {
    // Each function makes its own canvases and writes its own file names, so none depends on
    // another having run.
    queue(ctx, {mainBackground, logo, menuButtons, namePlate, settingsPanel});
}

} // namespace resgen
