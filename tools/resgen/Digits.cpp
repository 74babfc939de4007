// Glyph pictures for the character-map labels: '0'..'9' then ':' in one row of equal cells.
#include <algorithm>
#include <string>
#include "resgen/Jobs.h"

namespace resgen {

namespace {

struct DigitFont {
    const char* file;
    int w, h;
    Color top, bottom;
    Color outline;
    double outlineWidth;
};

void paintGlyph(cairo_t* cr, const Fonts& fonts, char ch, double x0, const DigitFont& f) {
    const std::string s(1, ch);
    const double o = f.outlineWidth;
    cairo_save(cr);
    cairo_set_font_face(cr, fonts.face(true));
    cairo_set_font_size(cr, 100);
    cairo_text_extents_t ext;
    // Size every glyph by the digits' box, so ':' keeps the digits' scale.
    cairo_text_extents(cr, "0", &ext);
    const double boxW = f.w - 2 * o - 0.5, boxH = f.h - 2 * o - 0.5;
    double sy = boxH / ext.height;
    double sx = std::min(sy, boxW / ext.width);
    cairo_text_extents_t g;
    cairo_text_extents(cr, s.c_str(), &g);
    double gx = x0 + f.w / 2.0 - (g.x_bearing + g.width / 2) * sx;
    double gy = f.h / 2.0 - (ext.y_bearing + ext.height / 2) * sy;
    cairo_translate(cr, gx, gy);
    cairo_scale(cr, sx, sy);
    cairo_move_to(cr, 0, 0);
    cairo_text_path(cr, s.c_str());
    cairo_restore(cr);
    // Stroke and fill in pixel space so the outline has the same width on both axes.
    cairo_set_line_width(cr, 2 * o);
    draw::setColor(cr, f.outline);
    cairo_stroke_preserve(cr);
    draw::linear(cr, 0, o, 0, f.h - o, {{0, f.top}, {1, f.bottom}});
    cairo_fill(cr);
}

void digitFont(Context& ctx, const DigitFont& f) {
    Canvas cv(f.w * 11, f.h, ctx.out.scale());
    const std::string chars = "0123456789:";
    for (size_t i = 0; i < chars.size(); ++i) paintGlyph(cv.cr(), ctx.fonts, chars[i], double(i * f.w), f);
    ctx.out.png(cv, "image", f.file);
}

} // namespace

void makeDigits(Context& ctx) {
    // Item countdown on the shield button, item stock badges, ranking place.
    ctx.tasks.add([&ctx] { digitFont(ctx, {"num1.png", 12, 17, palette::white, Color::hex(0xE6ECFF), palette::ink, 1.6}); });
    // The match clock.
    ctx.tasks.add([&ctx] { digitFont(ctx, {"num5.png", 20, 27, palette::white, Color::hex(0xDCE6FF), palette::ink, 2.4}); });
    // The end panel's survival time.
    ctx.tasks.add([&ctx] { digitFont(ctx, {"num8.png", 18, 24, Color::hex(0xFFF4B0), Color::hex(0xFFB81F), Color::hex(0x4A2A00), 2.2}); });
    // The HUD score and the end panel's score and kills.
    ctx.tasks.add([&ctx] { digitFont(ctx, {"num_score.png", 22, 30, Color::hex(0xFFF6C4), Color::hex(0xFFC21F), palette::ink, 2.6}); });
    // Statistics values and other white numbers.
    ctx.tasks.add([&ctx] { digitFont(ctx, {"num_stat.png", 18, 26, palette::white, Color::hex(0xCFE0FF), palette::ink, 2.2}); });
}

} // namespace resgen
