/*
 * Draws one of a fixed set of vector icons onto a cairo context. drawIcon asks partsFor for the
 * icon's shapes, a list of fills and strokes in unit space with y pointing down, and hands them to
 * paintParts, which maps that space onto the target square. paintParts goes over the list twice
 * when there is an outline, so a path function can run twice per drawing and must give the same
 * path both times. List order is paint order: later parts cover earlier ones.
 */
#include "resgen/Icons.h"

#include <cmath>
#include <functional>
#include <vector>
#include "resgen/Canvas.h"

namespace resgen {

namespace {

// A part is a path built in unit space (-1..1); filled, or stroked with a unit line width.
struct Part {
    // Should only add to the current path; paintParts does the stroking, filling and colouring
    // afterwards.
    std::function<void(cairo_t*)> path;
    // Width in unit space, so it grows with the icon: 0.26 on a 64 pixel icon is 0.26 * 32, about
    // 8.3 pixels.
    double stroke = 0;  // 0: fill
    Color color = palette::white;
    // While this is true, color is ignored and the caller's fill colour is used.
    bool useStyleColor = true;
};

// Needs a size above zero, because the outline width is divided by half the size and cairo cannot
// work with a zero scale.
void paintParts(cairo_t* cr, const std::vector<Part>& parts, double cx, double cy, double size, const IconStyle& st) {
    double s = size / 2;
    // The outline width is in pixels but the pen is set in scaled space, so it is converted here.
    // With size 64 and width 3, s is 32 and o is 0.09375.
    double o = st.outlineWidth / s;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, s, s);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Every outline first, so no outline cuts into a neighbouring part's fill.
    if (st.outlineWidth > 0) {
        for (const Part& p : parts) {
            cairo_new_path(cr);
            p.path(cr);
            // The pen is centred on the path. A filled shape gets a pen of 2 * o, whose inner half
            // is later covered by the fill, leaving o visible outside; a stroked one is widened by
            // o on both sides. With a translucent fill colour the inner half shows through.
            cairo_set_line_width(cr, p.stroke > 0 ? p.stroke + 2 * o : 2 * o);
            draw::setColor(cr, st.outline);
            cairo_stroke(cr);
        }
    }
    for (const Part& p : parts) {
        cairo_new_path(cr);
        p.path(cr);
        draw::setColor(cr, p.useStyleColor ? st.fill : p.color);
        if (p.stroke > 0) {
            cairo_set_line_width(cr, p.stroke);
            cairo_stroke(cr);
        } else {
            cairo_fill(cr);
        }
    }
    cairo_restore(cr);
}

Part fill(std::function<void(cairo_t*)> f) { return Part{std::move(f), 0, {}, true}; }
Part line(double w, std::function<void(cairo_t*)> f) { return Part{std::move(f), w, {}, true}; }
// Keeps its own colour whatever the style says. A width of 0 fills the path, a larger one strokes
// it.
Part tinted(Color c, std::function<void(cairo_t*)> f, double w = 0) { return Part{std::move(f), w, c, false}; }

// Adds a triangle around (x, y), which lies inside it and is not the tip. The tip is len away
// along angle, the rear corners 0.8 * len away at 2.2 radians to either side. With angle 0 and len
// 1 at the origin, that gives (1, 0) and about (-0.47, ±0.65).
void arrowHead(cairo_t* cr, double x, double y, double angle, double len) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, x + len * std::cos(angle), y + len * std::sin(angle));
    cairo_line_to(cr, x + len * 0.8 * std::cos(angle + 2.2), y + len * 0.8 * std::sin(angle + 2.2));
    cairo_line_to(cr, x + len * 0.8 * std::cos(angle - 2.2), y + len * 0.8 * std::sin(angle - 2.2));
    cairo_close_path(cr);
}

// A new icon needs an enum value and a case here; coordinates should stay within -1..1, less some
// room for the outline, to fit the requested size.
std::vector<Part> partsFor(Icon icon) {
    using draw::circle;
    switch (icon) {
    case Icon::Play:
        return {fill([](cairo_t* c) {
            cairo_move_to(c, -0.55, -0.8); cairo_line_to(c, 0.8, 0); cairo_line_to(c, -0.55, 0.8); cairo_close_path(c);
        })};
    case Icon::Pause:
        return {fill([](cairo_t* c) { draw::roundedRect(c, -0.7, -0.8, 0.5, 1.6, 0.12); }),
                fill([](cairo_t* c) { draw::roundedRect(c, 0.2, -0.8, 0.5, 1.6, 0.12); })};
    case Icon::Gear:
        return {fill([](cairo_t* c) {
            const int teeth = 8;
            cairo_new_sub_path(c);
            for (int i = 0; i < teeth * 4; ++i) {
                // Each tooth takes four of the 32 points, 11.25 degrees apart. The half step back
                // puts points 0 and 1 at -5.625 and +5.625 degrees, so the first tooth is centred
                // on the x axis.
                double a = i * M_PI * 2 / (teeth * 4) - M_PI / (teeth * 4);
                // Points 0 and 1 of each four form the tooth's tip, 2 and 3 the valley.
                double r = (i % 4 == 0 || i % 4 == 1) ? 0.95 : 0.7;
                cairo_line_to(c, r * std::cos(a), r * std::sin(a));
            }
            cairo_close_path(c);
            // The hole, counter-wound so it stays empty.
            cairo_new_sub_path(c);
            // The outline pass strokes this circle too, so the hole gets an outlined rim.
            cairo_arc_negative(c, 0, 0, 0.3, 2 * M_PI, 0);
            cairo_close_path(c);
        })};
    case Icon::Question:
        return {line(0.32, [](cairo_t* c) {
                    // Runs clockwise from 189 to 414 degrees, over the top and down the right
                    // side; the line then leads from the arc's end to the middle, above the dot.
                    cairo_arc(c, 0, -0.35, 0.42, M_PI * 1.05, M_PI * 2.3);
                    cairo_line_to(c, 0.0, 0.25);
                }),
                fill([](cairo_t* c) { circle(c, 0, 0.72, 0.2); })};
    case Icon::Chart:
        // The bars share a baseline at 0.85: 0.1 + 0.75, -0.35 + 1.2 and -0.85 + 1.7.
        return {fill([](cairo_t* c) { draw::roundedRect(c, -0.85, 0.1, 0.45, 0.75, 0.08); }),
                fill([](cairo_t* c) { draw::roundedRect(c, -0.22, -0.35, 0.45, 1.2, 0.08); }),
                fill([](cairo_t* c) { draw::roundedRect(c, 0.41, -0.85, 0.45, 1.7, 0.08); })};
    case Icon::Cart:
        return {line(0.18, [](cairo_t* c) {
                    cairo_move_to(c, -0.95, -0.7); cairo_line_to(c, -0.65, -0.7); cairo_line_to(c, -0.4, 0.35);
                    cairo_line_to(c, 0.65, 0.35);
                }),
                fill([](cairo_t* c) {
                    cairo_move_to(c, -0.6, -0.45); cairo_line_to(c, 0.9, -0.45); cairo_line_to(c, 0.7, 0.2);
                    cairo_line_to(c, -0.45, 0.2); cairo_close_path(c);
                }),
                fill([](cairo_t* c) { circle(c, -0.3, 0.7, 0.17); }),
                fill([](cairo_t* c) { circle(c, 0.55, 0.7, 0.17); })};
    case Icon::Power:
        // Leaves a gap of 0.6 radians on either side of straight up, about 69 degrees in all, for
        // the vertical bar. Adding 2 * M_PI keeps the end angle above the start.
        return {line(0.26, [](cairo_t* c) { cairo_arc(c, 0, 0.08, 0.72, -M_PI / 2 + 0.6, -M_PI / 2 - 0.6 + 2 * M_PI); }),
                line(0.26, [](cairo_t* c) { cairo_move_to(c, 0, -0.9); cairo_line_to(c, 0, -0.1); })};
    case Icon::Shuffle:
        // Two arcs of 144 degrees, half a turn apart. Each arrowhead sits by hand near the end of
        // its arc, so a change of radius or angles means moving the heads as well.
        return {line(0.24, [](cairo_t* c) { cairo_arc(c, 0, 0, 0.65, M_PI * 0.15, M_PI * 0.95); }),
                fill([](cairo_t* c) { arrowHead(c, -0.62, 0.05, -M_PI / 2 - 0.2, 0.42); }),
                line(0.24, [](cairo_t* c) { cairo_arc(c, 0, 0, 0.65, M_PI * 1.15, M_PI * 1.95); }),
                fill([](cairo_t* c) { arrowHead(c, 0.62, -0.05, M_PI / 2 - 0.2, 0.42); })};
    case Icon::Music:
        // The scale turns the circle into a wide ellipse. It is undone before the path is stroked,
        // so the outline pen stays round and even.
        return {fill([](cairo_t* c) { cairo_save(c); cairo_translate(c, -0.45, 0.55); cairo_scale(c, 1.25, 1); circle(c, 0, 0, 0.28); cairo_restore(c); }),
                fill([](cairo_t* c) { cairo_save(c); cairo_translate(c, 0.5, 0.35); cairo_scale(c, 1.25, 1); circle(c, 0, 0, 0.28); cairo_restore(c); }),
                fill([](cairo_t* c) {
                    // Both stems and the beam are one polygon, going round the outside first and
                    // back along the inside. The stems end at the centre heights of the note
                    // heads, 0.55 and 0.35.
                    cairo_move_to(c, -0.22, 0.55); cairo_line_to(c, -0.22, -0.55); cairo_line_to(c, 0.74, -0.8);
                    cairo_line_to(c, 0.74, 0.35); cairo_line_to(c, 0.58, 0.35); cairo_line_to(c, 0.58, -0.45);
                    cairo_line_to(c, -0.06, -0.3); cairo_line_to(c, -0.06, 0.55); cairo_close_path(c);
                })};
    case Icon::Speaker:
        return {fill([](cairo_t* c) {
                    cairo_move_to(c, -0.9, -0.3); cairo_line_to(c, -0.5, -0.3); cairo_line_to(c, -0.05, -0.75);
                    cairo_line_to(c, -0.05, 0.75); cairo_line_to(c, -0.5, 0.3); cairo_line_to(c, -0.9, 0.3);
                    cairo_close_path(c);
                }),
                line(0.16, [](cairo_t* c) { cairo_arc(c, -0.05, 0, 0.45, -0.8, 0.8); }),
                line(0.16, [](cairo_t* c) { cairo_arc(c, -0.05, 0, 0.8, -0.8, 0.8); })};
    case Icon::Expand:
        // Four corners pointing out: the screen made larger.
        return {line(0.26, [](cairo_t* c) {
            cairo_move_to(c, -0.75, -0.2); cairo_line_to(c, -0.75, -0.75); cairo_line_to(c, -0.2, -0.75);
            cairo_move_to(c, 0.2, -0.75); cairo_line_to(c, 0.75, -0.75); cairo_line_to(c, 0.75, -0.2);
            cairo_move_to(c, 0.75, 0.2); cairo_line_to(c, 0.75, 0.75); cairo_line_to(c, 0.2, 0.75);
            cairo_move_to(c, -0.2, 0.75); cairo_line_to(c, -0.75, 0.75); cairo_line_to(c, -0.75, 0.2);
        })};
    case Icon::Close:
        return {line(0.34, [](cairo_t* c) {
            // Both bars share one path, so a translucent colour is not laid on twice where they
            // cross.
            cairo_move_to(c, -0.6, -0.6); cairo_line_to(c, 0.6, 0.6);
            cairo_move_to(c, 0.6, -0.6); cairo_line_to(c, -0.6, 0.6);
        })};
    case Icon::Check:
        return {line(0.32, [](cairo_t* c) {
            cairo_move_to(c, -0.7, 0.0); cairo_line_to(c, -0.2, 0.55); cairo_line_to(c, 0.75, -0.6);
        })};
    case Icon::Home:
        return {fill([](cairo_t* c) {
            // The doorway is a notch in the silhouette, 0.36 wide and open at the bottom, so
            // whatever is behind the icon shows through it.
            cairo_move_to(c, 0, -0.9); cairo_line_to(c, 0.9, -0.05); cairo_line_to(c, 0.62, -0.05);
            cairo_line_to(c, 0.62, 0.85); cairo_line_to(c, 0.18, 0.85); cairo_line_to(c, 0.18, 0.3);
            cairo_line_to(c, -0.18, 0.3); cairo_line_to(c, -0.18, 0.85); cairo_line_to(c, -0.62, 0.85);
            cairo_line_to(c, -0.62, -0.05); cairo_line_to(c, -0.9, -0.05); cairo_close_path(c);
        })};
    case Icon::Replay:
        // Sweeps 324 degrees and leaves a 36 degree gap near the top. The arrowhead sits at the
        // arc's start, so it points against the drawing direction.
        return {line(0.26, [](cairo_t* c) { cairo_arc(c, 0, 0.05, 0.66, -M_PI * 0.35, M_PI * 1.45); }),
                fill([](cairo_t* c) { arrowHead(c, 0.42, -0.5, -0.45, 0.45); })};
    case Icon::Lock:
        // The shackle's legs end at 0.0, below the body's top edge at -0.1. The body must come
        // after it to hide those ends.
        return {line(0.22, [](cairo_t* c) { cairo_arc(c, 0, -0.3, 0.45, M_PI, 2 * M_PI); cairo_line_to(c, 0.45, 0.0); cairo_move_to(c, -0.45, 0.0); cairo_line_to(c, -0.45, -0.3); }),
                fill([](cairo_t* c) { draw::roundedRect(c, -0.75, -0.1, 1.5, 1.0, 0.18); }),
                tinted(palette::ink, [](cairo_t* c) { circle(c, 0, 0.3, 0.14); cairo_move_to(c, -0.07, 0.35); cairo_line_to(c, 0.07, 0.35); cairo_line_to(c, 0.1, 0.62); cairo_line_to(c, -0.1, 0.62); cairo_close_path(c); })};
    case Icon::Trophy:
        return {line(0.16, [](cairo_t* c) {
                    cairo_arc(c, -0.55, -0.4, 0.28, M_PI * 0.5, M_PI * 1.5);
                    // Without a new sub-path, cairo would join the two handles with a straight
                    // line.
                    cairo_new_sub_path(c);
                    cairo_arc_negative(c, 0.55, -0.4, 0.28, M_PI * 0.5, -M_PI * 0.5);
                }),
                fill([](cairo_t* c) {
                    cairo_move_to(c, -0.6, -0.8); cairo_line_to(c, 0.6, -0.8); cairo_curve_to(c, 0.6, 0.0, 0.3, 0.2, 0.12, 0.25);
                    cairo_line_to(c, 0.12, 0.5); cairo_line_to(c, 0.45, 0.6); cairo_line_to(c, 0.45, 0.85);
                    cairo_line_to(c, -0.45, 0.85); cairo_line_to(c, -0.45, 0.6); cairo_line_to(c, -0.12, 0.5);
                    cairo_line_to(c, -0.12, 0.25); cairo_curve_to(c, -0.3, 0.2, -0.6, 0.0, -0.6, -0.8); cairo_close_path(c);
                })};
    case Icon::Shield:
        return {fill([](cairo_t* c) {
                    cairo_move_to(c, 0, -0.92); cairo_curve_to(c, 0.35, -0.7, 0.6, -0.68, 0.8, -0.7);
                    cairo_curve_to(c, 0.82, 0.1, 0.55, 0.62, 0, 0.95);
                    cairo_curve_to(c, -0.55, 0.62, -0.82, 0.1, -0.8, -0.7);
                    cairo_curve_to(c, -0.6, -0.68, -0.35, -0.7, 0, -0.92); cairo_close_path(c);
                }),
                tinted(palette::cyan.darker(0.1), [](cairo_t* c) { draw::star(c, 0, -0.02, 0.45, 0.2, 5, 0); })};
    case Icon::Bolt:
        return {fill([](cairo_t* c) {
            cairo_move_to(c, 0.2, -0.95); cairo_line_to(c, -0.6, 0.12); cairo_line_to(c, -0.05, 0.12);
            cairo_line_to(c, -0.25, 0.95); cairo_line_to(c, 0.6, -0.2); cairo_line_to(c, 0.05, -0.2);
            cairo_line_to(c, 0.3, -0.95); cairo_close_path(c);
        })};
    case Icon::Split:
        // A ball leaving its twin, with motion lines behind it.
        return {fill([](cairo_t* c) { circle(c, -0.4, 0.35, 0.5); }),
                fill([](cairo_t* c) { circle(c, 0.5, -0.45, 0.38); }),
                line(0.12, [](cairo_t* c) {
                    cairo_move_to(c, 0.02, -0.62); cairo_line_to(c, -0.18, -0.42);
                    cairo_move_to(c, 0.3, -0.02); cairo_line_to(c, 0.1, 0.18);
                })};
    case Icon::Spit:
        return {fill([](cairo_t* c) { circle(c, -0.45, 0.35, 0.45); }),
                fill([](cairo_t* c) { circle(c, 0.25, -0.3, 0.2); }),
                fill([](cairo_t* c) { circle(c, 0.62, -0.62, 0.14); }),
                fill([](cairo_t* c) { circle(c, 0.72, -0.05, 0.12); })};
    case Icon::Grow:
        return {fill([](cairo_t* c) {
            cairo_move_to(c, 0, -0.95); cairo_line_to(c, 0.75, -0.1); cairo_line_to(c, 0.28, -0.1);
            cairo_line_to(c, 0.28, 0.85); cairo_line_to(c, -0.28, 0.85); cairo_line_to(c, -0.28, -0.1);
            cairo_line_to(c, -0.75, -0.1); cairo_close_path(c);
        })};
    case Icon::Coin:
        // All three parts have their own colours, so the style's fill has no effect on the coin;
        // only its outline settings do. The disc comes first because it hides the outlines of the
        // ring and the star.
        return {tinted(palette::gold, [](cairo_t* c) { circle(c, 0, 0, 0.9); }),
                tinted(palette::goldDeep, [](cairo_t* c) { circle(c, 0, 0, 0.62); }, 0.14),
                tinted(palette::white.withAlpha(0.85), [](cairo_t* c) { draw::star(c, 0, 0, 0.38, 0.17, 5, 0); })};
    case Icon::Person:
        return {fill([](cairo_t* c) { circle(c, 0, -0.42, 0.38); }),
                fill([](cairo_t* c) { cairo_arc(c, 0, 0.85, 0.78, M_PI, 2 * M_PI); cairo_close_path(c); })};
    case Icon::Clock:
        return {fill([](cairo_t* c) { circle(c, 0, 0, 0.9); }),
                tinted(palette::ink, [](cairo_t* c) {
                    cairo_move_to(c, 0, -0.6); cairo_line_to(c, 0, 0); cairo_line_to(c, 0.42, 0.22);
                }, 0.16)};
    case Icon::Skull:
        return {fill([](cairo_t* c) {
                    // The arc covers about 245 degrees over the top, and the lines narrow it down
                    // to the jaw.
                    cairo_arc(c, 0, -0.15, 0.78, M_PI * 0.82, M_PI * 2.18);
                    cairo_line_to(c, 0.42, 0.85); cairo_line_to(c, -0.42, 0.85); cairo_close_path(c);
                }),
                tinted(palette::ink, [](cairo_t* c) {
                    circle(c, -0.3, -0.12, 0.2); circle(c, 0.3, -0.12, 0.2);
                    cairo_move_to(c, 0, 0.18); cairo_line_to(c, 0.12, 0.4); cairo_line_to(c, -0.12, 0.4); cairo_close_path(c);
                }),
                tinted(palette::ink, [](cairo_t* c) {
                    cairo_move_to(c, -0.15, 0.62); cairo_line_to(c, -0.15, 0.85);
                    cairo_move_to(c, 0.15, 0.62); cairo_line_to(c, 0.15, 0.85);
                }, 0.1)};
    case Icon::Hand:
        return {fill([](cairo_t* c) {
                    // The finger reaches down to 0.25, well into the palm that starts at -0.1. As
                    // both fills follow both outlines, no line is left across the joint.
                    draw::roundedRect(c, -0.2, -0.95, 0.36, 1.2, 0.18);
                }),
                fill([](cairo_t* c) { draw::roundedRect(c, -0.55, -0.1, 1.15, 1.0, 0.35); })};
    }
    // A value outside the enum ends here, and the empty list makes drawIcon paint nothing.
    return {};
}

} // namespace

void drawIcon(cairo_t* cr, Icon icon, double cx, double cy, double size, const IconStyle& style) {
    paintParts(cr, partsFor(icon), cx, cy, size, style);
}

} // namespace resgen
