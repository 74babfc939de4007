// What goes on and around the balls: the face, the invincibility shield and its sparkle loop
// (sheet "skin_invi_deco"), and the sheet "skin" with a small preview of every skin.
#include <cmath>
#include <memory>
#include <string>
#include "resgen/Jobs.h"
#include "resgen/Sheets.h"
#include "resgen/SkinCatalog.h"

namespace resgen {

// Eyes in the lower half: rotation 0 means the ball travels straight down the screen.
void paintFace(cairo_t* cr) {
    const double eyeY = 170, dx = 38;
    for (int side = -1; side <= 1; side += 2) {
        double ex = 128 + side * dx;
        // Soft shadow under the eye.
        cairo_save(cr);
        cairo_translate(cr, ex, eyeY + 4);
        cairo_scale(cr, 27, 31);
        draw::circle(cr, 0, 0, 1);
        cairo_restore(cr);
        draw::setColor(cr, Color{0, 0, 0, 0.22});
        cairo_fill(cr);
        // White.
        cairo_save(cr);
        cairo_translate(cr, ex, eyeY);
        cairo_scale(cr, 25, 29);
        draw::circle(cr, 0, 0, 1);
        cairo_restore(cr);
        draw::radial(cr, ex - 6, eyeY - 10, 2, ex, eyeY, 30, {{0, palette::white}, {1, Color::hex(0xDCE3F0)}});
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 4);
        draw::setColor(cr, palette::ink);
        cairo_stroke(cr);
        // Pupil looking down (the way the ball travels), a little inwards.
        double px = ex - side * 3, py = eyeY + 11;
        draw::circle(cr, px, py, 14);
        draw::setColor(cr, palette::ink);
        cairo_fill(cr);
        draw::circle(cr, px - 5, py - 5, 5);
        draw::setColor(cr, palette::white);
        cairo_fill(cr);
        draw::circle(cr, px + 4, py + 5, 2.2);
        cairo_fill(cr);
    }
}

namespace {

void face(Context& ctx) {
    Canvas cv(256, 256, ctx.out.scale());
    paintFace(cv.cr());
    ctx.out.png(cv, "skin", "skin_faceto.png");
}

void shieldRing(Context& ctx) {
    Canvas cv(300, 300, ctx.out.scale());
    cairo_t* cr = cv.cr();
    const double c = 150;
    draw::radial(cr, c, c, 96, c, c, 146,
                 {{0, Color::hex(0x4FE3FF, 0)}, {0.6, Color::hex(0x4FE3FF, 0.22)}, {0.9, Color::hex(0x9FF2FF, 0.55)}, {1, Color::hex(0x4FE3FF, 0)}});
    draw::circle(cr, c, c, 146);
    cairo_fill(cr);
    // Hexagon cells, faint, inside the ring.
    cairo_save(cr);
    draw::circle(cr, c, c, 140);
    cairo_clip(cr);
    const double s = 16, h = s * std::sqrt(3.0);
    for (int col = -12; col <= 12; ++col)
        for (int row = -12; row <= 12; ++row) {
            double x = c + col * 1.5 * s, y = c + (row + (col & 1) * 0.5) * h;
            double d = std::hypot(x - c, y - c);
            if (d < 100) continue;
            cairo_new_sub_path(cr);
            for (int k = 0; k < 6; ++k) {
                double a = k * M_PI / 3;
                cairo_line_to(cr, x + (s - 2) * std::cos(a), y + (s - 2) * std::sin(a));
            }
            cairo_close_path(cr);
        }
    cairo_set_line_width(cr, 1.5);
    draw::setColor(cr, Color::hex(0xCFFAFF, 0.35));
    cairo_stroke(cr);
    cairo_restore(cr);
    draw::circle(cr, c, c, 137);
    cairo_set_line_width(cr, 7);
    draw::setColor(cr, Color::hex(0xE0FDFF, 0.8));
    cairo_stroke(cr);
    // Glints on the rim.
    cairo_arc(cr, c, c, 131, M_PI * 1.1, M_PI * 1.45);
    cairo_set_line_width(cr, 6);
    draw::setColor(cr, Color{1, 1, 1, 0.7});
    cairo_stroke(cr);
    ctx.out.png(cv, "skin", "skin_invi_bg.png");
}

// Six sparkles orbiting the shield; seven frames make one sixth of a turn, so the loop closes.
std::unique_ptr<Canvas> sparkleFrame(int k, int scale) {
    auto cv = std::make_unique<Canvas>(300, 300, scale);
    cairo_t* cr = cv->cr();
    const double c = 150, t = k / 7.0;
    for (int i = 0; i < 6; ++i) {
        double a = (t + i) * 2 * M_PI / 6;
        double x = c + 116 * std::cos(a), y = c + 116 * std::sin(a);
        double tw = 0.6 + 0.4 * std::cos((t * 2 + i / 3.0) * 2 * M_PI);
        // Big enough to read on the smallest ball (drawn at about a third of this size).
        draw::radial(cr, x, y, 0, x, y, 34 * tw, {{0, Color::hex(0xFFFFFF, 0.9)}, {1, Color::hex(0x7FEFFF, 0)}});
        draw::circle(cr, x, y, 34 * tw);
        cairo_fill(cr);
        draw::star(cr, x, y, 28 * tw, 5, 4, 0);
        draw::setColor(cr, palette::white);
        cairo_fill(cr);
        // A short trail behind each sparkle.
        for (int j = 1; j <= 3; ++j) {
            double b = a - j * 0.1;
            draw::circle(cr, c + 116 * std::cos(b), c + 116 * std::sin(b), 7 - 1.5 * j);
            draw::setColor(cr, Color::hex(0xBFF8FF, 0.7 - j * 0.15));
            cairo_fill(cr);
        }
    }
    return cv;
}

void shieldSparkles(Context& ctx) {
    SheetWriter sheet(1220);
    for (int k = 0; k < 7; ++k) sheet.add("skin_invi_deco" + std::to_string(k) + ".png", sparkleFrame(k, ctx.out.scale()));
    sheet.write(ctx.out, "skin", "skin_invi_deco");
}

// Sheet "skin": a 96 x 96 preview of every skin with its face, "skin_preview_1.png" ...
void skinPreviews(Context& ctx) {
    SheetWriter sheet(1024);
    for (int s = 1; s <= kSkinCount; ++s) {
        auto cv = std::make_unique<Canvas>(96, 96, ctx.out.scale());
        cairo_t* cr = cv->cr();
        cairo_scale(cr, 96.0 / 256, 96.0 / 256);
        paintSkinFrame(cr, s, 1);
        paintFace(cr);
        sheet.add("skin_preview_" + std::to_string(s) + ".png", std::move(cv));
    }
    sheet.write(ctx.out, "skin", "skin");
}

} // namespace

void makeSkinExtras(Context& ctx) {
    queue(ctx, {face, shieldRing, shieldSparkles, skinPreviews});
}

} // namespace resgen
