// The arena: the seamless background tile, the border line and the white food shapes that the
// game tints at run time.
#include <cmath>
#include <vector>
#include "resgen/Jobs.h"
#include "resgen/Random.h"

namespace resgen {

namespace {

// The path of one flat-top hexagon around (cx, cy): s is the distance from the centre to the left
// and right corners, h the full height. Nothing is painted here, so the caller can fill the path
// and then stroke it.
void hexPath(cairo_t* cr, double cx, double cy, double s, double h) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx - s, cy);
    cairo_line_to(cr, cx - s / 2, cy - h / 2);
    cairo_line_to(cr, cx + s / 2, cy - h / 2);
    cairo_line_to(cr, cx + s, cy);
    cairo_line_to(cr, cx + s / 2, cy + h / 2);
    cairo_line_to(cr, cx - s / 2, cy + h / 2);
    cairo_close_path(cr);
}

void runBackground(Context& ctx) {
    const int size = 480;
    Canvas cv(size, size, ctx.out.scale());
    cairo_t* cr = cv.cr();
    draw::setColor(cr, Color::hex(0x0F2233));
    cairo_paint(cr);

    // Flat-top hexagons: 10 columns of 48 px pitch and 9 rows, so the grid repeats every 480 px.
    const int cols = 10, rows = 9;
    // A regular hexagon with s = 32 would be about 55.4 high. Here h is 480 / 9 = 53.3, slightly
    // flatter, so that nine rows fill the tile exactly.
    const double s = 32, h = double(size) / rows, pitch = 1.5 * s;
    Random rng(480);
    std::vector<double> shade(cols * rows);
    // The shades are drawn before the copies below, one per cell, so a cell cut by an edge has the
    // same colour on both sides of the seam.
    for (double& v : shade) v = rng.uniform();
    // Nine shifted copies of the grid close the seams. Column 0 is centred on x = 0 and loses its
    // left half; the copy with ox = 1 puts that half at the right edge.
    for (int ox = -1; ox <= 1; ++ox) {
        for (int oy = -1; oy <= 1; ++oy) {
            for (int c = 0; c < cols; ++c) {
                for (int r = 0; r < rows; ++r) {
                    double cx = c * pitch + ox * size;
                    // Odd columns sit half a row lower. The column count must stay even, or two
                    // columns at the same height would meet at the seam.
                    double cy = (r + (c % 2) * 0.5) * h + oy * size;
                    double v = shade[c * rows + r];
                    hexPath(cr, cx, cy, s - 3, h - 5);
                    Color fillC = Color::hex(0x15324A).mix(Color::hex(0x1A3D55), v);
                    draw::setColor(cr, fillC);
                    cairo_fill_preserve(cr);
                    cairo_set_line_width(cr, 2);
                    draw::setColor(cr, Color::hex(0x24506A, 0.55));
                    cairo_stroke(cr);
                }
            }
        }
    }
    // A few faint glints, wrapped across the edges.
    Random glints(481);
    // One copy in each direction is enough because a glint reaches at most 2.2 units: one at x = 1
    // spills over the left edge and shows again at x = 481.
    for (int i = 0; i < 24; ++i) {
        double x = glints.range(0, size), y = glints.range(0, size), r = glints.range(1.0, 2.2);
        for (int ox = -1; ox <= 1; ++ox)
            for (int oy = -1; oy <= 1; ++oy) {
                draw::circle(cr, x + ox * size, y + oy * size, r);
                draw::setColor(cr, Color::hex(0x7FD4FF, 0.18));
                cairo_fill(cr);
            }
    }
    ctx.out.png(cv, "image", "run_bg.png");
}

void borderLine(Context& ctx) {
    Canvas cv(4, 4, ctx.out.scale());
    cairo_t* cr = cv.cr();
    // The rows mirror each other, dark outside and light inside, so the line looks the same from
    // either side.
    const Color rowsC[4] = {Color::hex(0xD9281E), Color::hex(0xFF7A3D), Color::hex(0xFF7A3D), Color::hex(0xD9281E)};
    for (int y = 0; y < 4; ++y) {
        cairo_rectangle(cr, 0, y, 4, 1);
        draw::setColor(cr, rowsC[y]);
        cairo_fill(cr);
    }
    ctx.out.png(cv, "image", "line.png");
}

// White shapes shaded in greys: after tinting they keep a light top and a darker rim.
void shadeShape(cairo_t* cr, double cx, double cy, double r) {
    // Works on the path the caller has just built, and the final stroke consumes it. The
    // gradient's bright spot lies up and to the left of the centre; r should be about half the
    // shape's size.
    draw::radial(cr, cx - r * 0.35, cy - r * 0.4, r * 0.1, cx, cy, r * 1.1,
                 {{0, Color{1, 1, 1, 1}}, {0.6, Color{0.93, 0.93, 0.93, 1}}, {1, Color{0.72, 0.72, 0.72, 1}}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 1.5);
    draw::setColor(cr, Color{0.5, 0.5, 0.5, 1});
    cairo_stroke(cr);
}

void sparkle(cairo_t* cr, double x, double y, double r) {
    draw::star(cr, x, y, r, r * 0.3, 4, 0);
    draw::setColor(cr, Color{1, 1, 1, 0.95});
    cairo_fill(cr);
}

void particleShapes(Context& ctx) {
    Canvas cv(160, 32, ctx.out.scale());
    cairo_t* cr = cv.cr();
    // 0: dot
    draw::circle(cr, 16, 16, 11);
    shadeShape(cr, 16, 16, 11);
    draw::circle(cr, 12.5, 12, 3.2);
    draw::setColor(cr, Color{1, 1, 1, 0.9});
    cairo_fill(cr);
    // 1: star
    draw::star(cr, 48, 17, 14, 6.5, 5, 0);
    shadeShape(cr, 48, 17, 13);
    // 2: diamond
    draw::diamond(cr, 80, 16, 22, 28);
    shadeShape(cr, 80, 16, 13);
    // The facet lines cross at the centre; the horizontal one runs from corner to corner, 80 - 11
    // to 80 + 11.
    cairo_move_to(cr, 80, 3); cairo_line_to(cr, 80, 29);
    cairo_move_to(cr, 69, 16); cairo_line_to(cr, 91, 16);
    cairo_set_line_width(cr, 1);
    draw::setColor(cr, Color{0.75, 0.75, 0.75, 0.8});
    cairo_stroke(cr);
    // 3: heart
    draw::heart(cr, 112, 16, 27);
    shadeShape(cr, 112, 15, 13);
    // 4: the big food: a round faceted gem filling the frame.
    const double gx = 144, gy = 16, gr = 15;
    draw::circle(cr, gx, gy, gr);
    shadeShape(cr, gx, gy, gr);
    cairo_save(cr);
    // Clipping one unit inside the rim keeps the facet lines, which run out to gr, off the dark
    // outline.
    draw::circle(cr, gx, gy, gr - 1);
    cairo_clip(cr);
    cairo_set_line_width(cr, 1.1);
    draw::setColor(cr, Color{0.62, 0.62, 0.62, 0.9});
    for (int i = 0; i < 8; ++i) {
        double a = i * M_PI / 4 + M_PI / 8;
        cairo_move_to(cr, gx + 7 * std::cos(a), gy + 7 * std::sin(a));
        cairo_line_to(cr, gx + gr * std::cos(a), gy + gr * std::sin(a));
    }
    cairo_stroke(cr);
    // With the inner radius at cos(22.5 degrees) of the outer one, the notches of the
    // eight-pointed star fall on straight edges and the result is a plain octagon. It covers the
    // inner ends of the facet lines.
    draw::star(cr, gx, gy, 7.5, 7.5 * std::cos(M_PI / 8), 8, M_PI / 8);
    draw::radial(cr, gx - 2, gy - 3, 0, gx, gy, 8, {{0, Color{1, 1, 1, 1}}, {1, Color{0.85, 0.85, 0.85, 1}}});
    cairo_fill_preserve(cr);
    draw::setColor(cr, Color{0.62, 0.62, 0.62, 0.9});
    cairo_stroke(cr);
    cairo_restore(cr);
    sparkle(cr, gx - 6, gy - 7, 4.5);
    ctx.out.png(cv, "image", "particle_shape.png");
}

} // namespace

// Each job makes its own canvas, and the background its own generators, so the order in which they
// run does not matter.
void makeArenaPictures(Context& ctx) {
    queue(ctx, {runBackground, borderLine, particleShapes});
}

} // namespace resgen
