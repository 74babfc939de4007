// The sixteen ball skins, 256 x 256, each a looping animation: frame n of skin s is
// "ball_skin_s_n.png". Skins 11 to 16 are the achievement rewards: gold rim and a pulsing glow.
#include <cmath>
#include <functional>
#include <string>
#include <vector>
#include "resgen/Jobs.h"
#include "resgen/Random.h"
#include "resgen/SkinCatalog.h"

namespace resgen {

namespace {

// Centre of the 256 x 256 frame, used for both x and y.
constexpr double C = 128;

using Painter = std::function<void(cairo_t*, double r, double t)>;

// One skin's look. A painter gets the ball radius r and the loop position t, from 0 up to but not
// including 1, and may paint past the edge because renderBall clips it to the disc. The glow
// colour is read only when special is set.
struct SkinArt {
    Painter paint;
    bool special;
    Color glow;
};

// Fills the current clip region, which is the ball's disc while a painter runs.
void fillAll(cairo_t* cr, const Color& c) {
    draw::setColor(cr, c);
    cairo_paint(cr);
}

// --- skin 1: pink bubblegum with white polka dots turning round.
void bubblegum(cairo_t* cr, double r, double t) {
    draw::radial(cr, C, C, 0, C, C, r, {{0, Color::hex(0xFF9ACB)}, {1, Color::hex(0xF0549A)}});
    cairo_paint(cr);
    // A sixth of a turn per loop is enough: it moves the ring of 6 by one dot and the ring of 12
    // by two, so the last frame leads back into the first. Changing the counts means checking this
    // again.
    const double rot = t * 2 * M_PI / 6;
    const double rings[3] = {0, 58, 100};
    const int counts[3] = {1, 6, 12};
    const double sizes[3] = {17, 15, 12};
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < counts[k]; ++i) {
            // The k * 0.26 term, about 15 degrees per ring, keeps the dots of neighbouring rings
            // from lining up along the same rays.
            double a = rot + i * 2 * M_PI / counts[k] + k * 0.26;
            draw::circle(cr, C + rings[k] * std::cos(a), C + rings[k] * std::sin(a), sizes[k]);
            draw::setColor(cr, Color::hex(0xFFF2F8, 0.92));
            cairo_fill(cr);
        }
}

// --- skin 2: ocean waves rolling down.
void ocean(cairo_t* cr, double r, double t) {
    fillAll(cr, Color::hex(0x1565C0));
    const double period = 46;
    const Color bands[2] = {Color::hex(0x42A5F5), Color::hex(0x1E88E5)};
    for (int i = -2; i < 8; ++i) {
        // The bands start two periods above the ball so that the top stays covered as they move
        // down. With r = 120 and t = 0 the first is at -92 + 8 = -84.
        double y0 = i * period + t * period + C - r;
        cairo_new_path(cr);
        cairo_move_to(cr, 0, y0);
        for (int x = 0; x <= 256; x += 8) cairo_line_to(cr, x, y0 + 7 * std::sin(x * 2 * M_PI / 128.0 + i));
        cairo_line_to(cr, 256, y0 + period * 0.55);
        // The lower edge runs back from right to left with the same sine as the upper one, so a
        // band keeps an even height of 0.55 * 46 = 25.3 and the base colour shows between bands.
        for (int x = 256; x >= 0; x -= 8) cairo_line_to(cr, x, y0 + period * 0.55 + 7 * std::sin(x * 2 * M_PI / 128.0 + i));
        cairo_close_path(cr);
        // Adding 8 keeps the index from going negative: i = -1 gives 7 % 2 = 1, where -1 % 2 would
        // be -1.
        draw::setColor(cr, bands[(i + 8) % 2]);
        cairo_fill(cr);
        // Foam crest.
        cairo_new_path(cr);
        for (int x = 0; x <= 256; x += 8) {
            double y = y0 + 7 * std::sin(x * 2 * M_PI / 128.0 + i);
            if (x == 0) cairo_move_to(cr, x, y);
            else cairo_line_to(cr, x, y);
        }
        cairo_set_line_width(cr, 4);
        draw::setColor(cr, Color::hex(0xE3F4FF, 0.75));
        cairo_stroke(cr);
    }
}

// --- skin 3: a lime slice (one frame: the skin that does not animate).
void lime(cairo_t* cr, double r, double) {
    fillAll(cr, Color::hex(0x4CAF1E));
    draw::circle(cr, C, C, r - 12);
    draw::setColor(cr, Color::hex(0xF4FFD0));
    cairo_fill(cr);
    draw::circle(cr, C, C, r - 20);
    draw::radial(cr, C, C, 0, C, C, r, {{0, Color::hex(0xD8F56A)}, {1, Color::hex(0x9BDB2A)}});
    cairo_fill(cr);
    for (int i = 0; i < 10; ++i) {
        double a = i * 2 * M_PI / 10;
        cairo_move_to(cr, C + 10 * std::cos(a), C + 10 * std::sin(a));
        cairo_line_to(cr, C + (r - 20) * std::cos(a), C + (r - 20) * std::sin(a));
    }
    cairo_set_line_width(cr, 6);
    draw::setColor(cr, Color::hex(0xF4FFD0, 0.95));
    cairo_stroke(cr);
    // Covers the inner ends of the ten dividing lines, which start at radius 10.
    draw::circle(cr, C, C, 12);
    draw::setColor(cr, Color::hex(0xF4FFD0));
    cairo_fill(cr);
}

// --- skin 4: sunset stripes sliding down.
void sunset(cairo_t* cr, double, double t) {
    const Color stripes[4] = {Color::hex(0xFFE259), Color::hex(0xFFA63D), Color::hex(0xFF5E7E), Color::hex(0x9B4DDB)};
    const double h = 32;
    for (int i = -4; i < 12; ++i) {
        // One loop moves the stripes by four heights, 128 units, which is a whole colour cycle, so
        // the animation closes. Starting at i = -4 keeps the top covered even when t is close to
        // 1.
        double y = i * h + t * 4 * h;
        // The extra half unit makes neighbouring stripes overlap, so no thin line of background
        // shows between them.
        cairo_rectangle(cr, 0, y, 256, h + 0.5);
        // The remainder of a negative number is negative in C++, hence the second step: i = -3
        // gives -3, then 1.
        draw::setColor(cr, stripes[((i % 4) + 4) % 4]);
        cairo_fill(cr);
    }
    draw::linear(cr, 0, 0, 0, 256, {{0, Color{1, 1, 1, 0.15}}, {1, Color{0.2, 0, 0.3, 0.25}}});
    cairo_paint(cr);
}

// --- skin 5: tiger stripes drifting (five frames).
void tiger(cairo_t* cr, double, double t) {
    draw::radial(cr, C - 30, C - 30, 10, C, C, 140, {{0, Color::hex(0xFFB347)}, {1, Color::hex(0xF07B12)}});
    cairo_paint(cr);
    const double period = 52;
    for (int i = -2; i < 7; ++i) {
        double x0 = i * period + t * period;
        cairo_new_path(cr);
        for (int y = 0; y <= 256; y += 8) {
            // The stripe swells from 9 at the top and bottom to 15 at mid-height. The left edge
            // uses all of w and the right edge 0.3 of it, so the middle is 19.5 units wide.
            double w = 9 + 6 * std::sin(y * M_PI / 256.0);
            double x = x0 + 14 * std::sin(y * 2 * M_PI / 200.0 + i * 1.3);
            if (y == 0) cairo_move_to(cr, x - w, y);
            else cairo_line_to(cr, x - w, y);
        }
        // Walks back up the other side to close the outline. The formulas for w and x must match
        // those of the downward pass, or the two edges would drift apart.
        for (int y = 256; y >= 0; y -= 8) {
            double w = 9 + 6 * std::sin(y * M_PI / 256.0);
            double x = x0 + 14 * std::sin(y * 2 * M_PI / 200.0 + i * 1.3);
            cairo_line_to(cr, x + w * 0.3, y);
        }
        cairo_close_path(cr);
        draw::setColor(cr, Color::hex(0x2B1A10, 0.9));
        cairo_fill(cr);
    }
}

// Meridian stripes on a turning sphere: x = r sin(longitude).
void meridians(cairo_t* cr, double r, double t, int count, double width, const Color& col, double wobble) {
    for (int i = 0; i < count; ++i) {
        // At t = 1 stripe i stands where stripe i + 1 stood at t = 0. As the stripes share one
        // colour and shape, this short turn closes the loop; with count = 9 it is 40 degrees.
        double lon = (i + t) * 2 * M_PI / count;
        // Skips stripes on the far side. The limit is a little below zero so that a stripe slides
        // round the edge before it goes.
        if (std::cos(lon) <= -0.05) continue;
        double sx = std::sin(lon);
        // Stripes narrow as they turn away from the viewer, but keep at least 0.15 of their width
        // so that they stay visible at the rim.
        double wscale = std::max(0.15, std::cos(lon));
        cairo_new_path(cr);
        for (int k = 0; k <= 32; ++k) {
            double lat = -M_PI / 2 + k * M_PI / 32;
            double y = C + r * std::sin(lat);
            // The cos(lat) factors bring both edges together at the poles. Leaving out the wobble,
            // a stripe at 40 degrees with r = 120 crosses the equator at 128 + 120 * 0.643 = 205.
            double x = C + r * sx * std::cos(lat) + wobble * std::sin(k * 1.6) * std::cos(lat) - width * wscale * std::cos(lat);
            if (k == 0) cairo_move_to(cr, x, y);
            else cairo_line_to(cr, x, y);
        }
        for (int k = 32; k >= 0; --k) {
            double lat = -M_PI / 2 + k * M_PI / 32;
            double y = C + r * std::sin(lat);
            double x = C + r * sx * std::cos(lat) + wobble * std::sin(k * 1.6) * std::cos(lat) + width * wscale * std::cos(lat);
            cairo_line_to(cr, x, y);
        }
        cairo_close_path(cr);
        draw::setColor(cr, col);
        cairo_fill(cr);
    }
}

// --- skin 6: watermelon turning (three frames).
void melon(cairo_t* cr, double r, double t) {
    fillAll(cr, Color::hex(0x2E7D32));
    // With three frames the stripes advance 13.3 degrees per frame, and the third step completes
    // the 40 degree spacing.
    meridians(cr, r, t, 9, 10, Color::hex(0x8BC34A), 6);
}

// --- skin 7: an orange with its pores, shimmering (two frames).
void orangeFruit(cairo_t* cr, double r, double t) {
    draw::radial(cr, C - 25, C - 30, 5, C, C, r, {{0, Color::hex(0xFFC04D)}, {1, Color::hex(0xF57C00)}});
    cairo_paint(cr);
    // A new generator with the same seed on each call puts the pores in the same places in both
    // frames, so only their colour changes.
    Random rng(7);
    for (int i = 0; i < 160; ++i) {
        // The square root spreads the pores evenly over the disc; a plain uniform distance would
        // crowd them at the centre.
        double a = rng.range(0, 2 * M_PI), d = std::sqrt(rng.uniform()) * r;
        double rr = rng.range(1.5, 3.2);
        draw::circle(cr, C + d * std::cos(a), C + d * std::sin(a), rr);
        // With two frames t is 0 or 0.5, so t * 2 is 0 or 1: even pores are lit in the first frame
        // and odd ones in the second.
        bool lit = (i % 2) == static_cast<int>(t * 2);
        draw::setColor(cr, lit ? Color::hex(0xFFE0A0, 0.55) : Color::hex(0xC75A00, 0.45));
        cairo_fill(cr);
    }
    // Leaf and stem at the top.
    cairo_save(cr);
    cairo_translate(cr, C + 18, C - r + 22);
    cairo_rotate(cr, -0.5);
    // Scaling a unit circle makes an ellipse with half-axes 30 and 13. The path outlives
    // cairo_restore, so the gradient set afterwards uses ball coordinates and is not stretched.
    cairo_scale(cr, 30, 13);
    draw::circle(cr, 0, 0, 1);
    cairo_restore(cr);
    draw::linear(cr, C, C - r, C + 40, C - r + 40, {{0, Color::hex(0x7CD64A)}, {1, Color::hex(0x2E8B2E)}});
    cairo_fill(cr);
    draw::circle(cr, C, C - r + 16, 7);
    draw::setColor(cr, Color::hex(0x6D4C2F));
    cairo_fill(cr);
}

// --- skin 8: the Earth, turning (nine frames).
void earth(cairo_t* cr, double r, double t) {
    draw::radial(cr, C - 30, C - 30, 10, C, C, r, {{0, Color::hex(0x4FC3F7)}, {1, Color::hex(0x1565C0)}});
    cairo_paint(cr);
    struct Blob { double lon, lat, size; };
    const Blob land[] = {{0.2, 0.5, 0.5}, {0.6, 0.3, 0.35}, {0.4, -0.2, 0.45}, {1.9, 0.1, 0.6}, {2.3, -0.5, 0.4},
                         {3.4, 0.6, 0.45}, {3.9, 0.2, 0.5}, {4.2, -0.3, 0.35}, {5.2, -0.1, 0.5}, {5.6, 0.45, 0.3}};
    const Blob clouds[] = {{1.0, 0.15, 0.25}, {2.8, -0.1, 0.3}, {4.7, 0.35, 0.22}, {0.1, -0.55, 0.2}, {3.1, -0.65, 0.25}};
    // Draws patches as ellipses on the sphere, with positions in radians and positive latitudes in
    // the lower half. Land goes first so that the clouds cover it.
    auto drawBlobs = [&](const Blob* blobs, size_t n, const Color& col, double spin) {
        for (size_t i = 0; i < n; ++i) {
            const Blob& b = blobs[i];
            // The spin must be a whole number of turns per loop, otherwise the patches would jump
            // when the animation starts again.
            double lon = b.lon + t * 2 * M_PI * spin;
            double depth = std::cos(lon);
            // A patch has width, so it is kept until its centre is a little behind the edge. One
            // at longitude 1.9 has a depth of -0.32 at t = 0 and is skipped.
            if (depth < -0.2) continue;
            double x = C + r * std::sin(lon) * std::cos(b.lat);
            double y = C + r * std::sin(b.lat);
            cairo_save(cr);
            cairo_translate(cr, x, y);
            // The width shrinks with depth as a patch nears the edge, with a floor of 0.12 that
            // also keeps the scale from reaching zero, which cairo treats as an error.
            cairo_scale(cr, r * b.size * std::max(0.12, depth), r * b.size * std::cos(b.lat) * 0.8);
            draw::circle(cr, 0, 0, 1);
            cairo_restore(cr);
            draw::setColor(cr, col);
            cairo_fill(cr);
        }
    };
    drawBlobs(land, sizeof land / sizeof land[0], Color::hex(0x5DBB4C), 1);
    drawBlobs(clouds, sizeof clouds / sizeof clouds[0], Color::hex(0xFFFFFF, 0.75), 1);
}

// --- skin 9: a peppermint candy swirl.
void candy(cairo_t* cr, double r, double t) {
    fillAll(cr, Color::hex(0xFFF6F6));
    const int arms = 6;
    for (int i = 0; i < arms; ++i) {
        // One loop turns the swirl by the spacing of one arm, 60 degrees, and the arms are alike,
        // so the loop closes.
        double a0 = t * 2 * M_PI / arms + i * 2 * M_PI / arms;
        cairo_new_path(cr);
        cairo_move_to(cr, C, C);
        for (int k = 0; k <= 20; ++k) {
            // Each arm twists by 1.2 radians on its way out. It ends at 1.1 r, beyond the ball,
            // and the clip gives it a clean round end.
            double d = r * 1.1 * k / 20, a = a0 + 1.2 * k / 20;
            cairo_line_to(cr, C + d * std::cos(a), C + d * std::sin(a));
        }
        for (int k = 20; k >= 0; --k) {
            // The return edge lies 0.5 radians further on. The spacing is about 1.05, so red takes
            // slightly less than half of the surface.
            double d = r * 1.1 * k / 20, a = a0 + 0.5 + 1.2 * k / 20;
            cairo_line_to(cr, C + d * std::cos(a), C + d * std::sin(a));
        }
        cairo_close_path(cr);
        draw::setColor(cr, Color::hex(0xE53935));
        cairo_fill(cr);
    }
    draw::circle(cr, C, C, 16);
    draw::setColor(cr, Color::hex(0xFFF6F6));
    cairo_fill(cr);
}

// --- skin 10: grape soda with bubbles rising (four frames).
void grape(cairo_t* cr, double r, double t) {
    draw::radial(cr, C - 20, C - 30, 10, C, C, r, {{0, Color::hex(0xB26BFF)}, {1, Color::hex(0x5E1EA8)}});
    cairo_paint(cr);
    Random rng(10);
    const double span = 256;
    for (int i = 0; i < 26; ++i) {
        double x = rng.range(20, 236), y0 = rng.range(0, span), rr = rng.range(5, 14);
        // Bubbles rise by the whole span in one loop and so end where they began. Adding span
        // before fmod keeps the value positive: y0 = 40 at t = 0.5 gives 168, not -88.
        double y = std::fmod(y0 - t * span + span, span);
        for (double yy : {y, y + span}) {
            // The second copy enters from below. The shift of 10 hides the wrap: the upper copy
            // disappears at -10, where even the largest bubble with its outline reaches down to
            // 5.25, above the ball's top at 8.
            draw::circle(cr, x, yy - 10, rr);
            draw::setColor(cr, Color::hex(0xE6CCFF, 0.35));
            cairo_fill_preserve(cr);
            cairo_set_line_width(cr, 2.5);
            draw::setColor(cr, Color::hex(0xF3E5FF, 0.8));
            cairo_stroke(cr);
        }
    }
}

// --- skin 11: gold star.
void goldStar(cairo_t* cr, double r, double t) {
    draw::radial(cr, C - 30, C - 35, 10, C, C, r, {{0, Color::hex(0xFFF3B0)}, {0.6, Color::hex(0xFFC83D)}, {1, Color::hex(0xD98E04)}});
    cairo_paint(cr);
    const int rays = 12;
    for (int i = 0; i < rays; ++i) {
        // Twelve equal rays repeat every 30 degrees, so that turn closes the loop. Each wedge
        // fills half of its share, and the gaps show the gold beneath.
        double a = t * 2 * M_PI / rays + i * 2 * M_PI / rays;
        cairo_move_to(cr, C, C);
        cairo_arc(cr, C, C, r * 1.2, a, a + M_PI / rays);
        cairo_close_path(cr);
    }
    draw::setColor(cr, Color::hex(0xFFFFFF, 0.16));
    cairo_fill(cr);
    // The star's size swings between 0.94 and 1.06 and is back at 1 when the loop ends.
    double pulse = 1 + 0.06 * std::sin(t * 2 * M_PI);
    draw::star(cr, C, C + 4, 70 * pulse, 30 * pulse, 5, 0);
    draw::radial(cr, C - 10, C - 20, 5, C, C, 70, {{0, Color::hex(0xFFFFFF)}, {1, Color::hex(0xFFE680)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 5);
    draw::setColor(cr, Color::hex(0xC77C02));
    cairo_stroke(cr);
}

// --- skin 12: galaxy, a two-armed spiral of stars turning.
void galaxy(cairo_t* cr, double r, double t) {
    draw::radial(cr, C, C, 0, C, C, r, {{0, Color::hex(0x5B3FA8)}, {0.5, Color::hex(0x2A1B5E)}, {1, Color::hex(0x0D0A2A)}});
    cairo_paint(cr);
    const double rot = t * M_PI;  // two arms: half a turn closes the loop
    for (int arm = 0; arm < 2; ++arm) {
        for (int k = 0; k < 60; ++k) {
            // Faint discs overlap along the arm and add up to a soft band. They move out from 6 to
            // 112.2 while shrinking from 18 to about 5, so the arm thins towards its tip.
            double d = 6 + k * 1.8;
            double a = rot + arm * M_PI + k * 0.09;
            double x = C + d * std::cos(a), y = C + d * std::sin(a);
            draw::circle(cr, x, y, 18 - k * 0.22);
            draw::setColor(cr, (arm ? Color::hex(0xFF7BD5) : Color::hex(0x7BD8FF)).withAlpha(0.07));
            cairo_fill(cr);
        }
    }
    Random rng(12);
    for (int i = 0; i < 90; ++i) {
        double d = std::sqrt(rng.uniform()) * r, a0 = rng.range(0, 2 * M_PI), s = rng.range(0.8, 2.6);
        double a = a0 + rot * (i % 2 == 0 ? 1 : 1);
        double x = C + d * std::cos(a), y = C + d * std::sin(a);
        // The largest stars become four-pointed sparkles, the rest plain dots.
        if (s > 2.2) {
            draw::star(cr, x, y, s * 2.4, s * 0.6, 4, 0);
        } else {
            draw::circle(cr, x, y, s);
        }
        draw::setColor(cr, Color::hex(0xFFFFFF, 0.85));
        cairo_fill(cr);
    }
    // The core glow goes on last, over the arms and stars. It fades to zero alpha at radius 30, so
    // painting the whole disc changes nothing further out.
    draw::radial(cr, C, C, 0, C, C, 30, {{0, Color::hex(0xFFFFFF, 0.9)}, {1, Color::hex(0xFFB3F0, 0)}});
    cairo_paint(cr);
}

// --- skin 13: lava with glowing cracks breathing.
void lava(cairo_t* cr, double r, double t) {
    fillAll(cr, Color::hex(0x3A0D0A));
    // Runs from 1 at the start of the loop down to 0.1 halfway and back. The cracks come from a
    // fixed seed and do not depend on t, so only their light changes.
    double glow = 0.55 + 0.45 * std::cos(t * 2 * M_PI);
    Random rng(13);
    // Cracks: jagged lines between random points.
    for (int i = 0; i < 14; ++i) {
        double x = rng.range(C - r, C + r), y = rng.range(C - r, C + r);
        cairo_new_path(cr);
        cairo_move_to(cr, x, y);
        for (int k = 0; k < 6; ++k) {
            x += rng.range(-40, 40);
            y += rng.range(-40, 40);
            cairo_line_to(cr, x, y);
        }
        cairo_set_line_width(cr, 11);
        draw::setColor(cr, Color::hex(0xFF3D00, 0.35 + 0.3 * glow));
        // The same path is stroked twice, first wide and translucent as a halo, then narrow as the
        // hot core, so it must survive the first stroke.
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, 4);
        draw::setColor(cr, Color::hex(0xFFD54F).mix(Color::hex(0xFF8F00), 1 - glow));
        cairo_stroke(cr);
    }
    draw::radial(cr, C, C, 0, C, C, r, {{0, Color::hex(0xFF6D00, 0.35 * glow)}, {1, Color::hex(0xFF6D00, 0)}});
    cairo_paint(cr);
}

// --- skin 14: crystal, a faceted ice gem with a shine sweeping over it.
void crystal(cairo_t* cr, double r, double t) {
    draw::linear(cr, 0, 0, 256, 256, {{0, Color::hex(0xE0FBFF)}, {0.5, Color::hex(0x7FDBFF)}, {1, Color::hex(0x2A8FD6)}});
    cairo_paint(cr);
    const int n = 8;
    for (int i = 0; i < n; ++i) {
        double a0 = i * 2 * M_PI / n, a1 = (i + 1) * 2 * M_PI / n;
        cairo_move_to(cr, C + 45 * std::cos(a0 + 0.2), C + 45 * std::sin(a0 + 0.2));
        // The outer corners lie at 1.1 r because the facets have straight outer sides: the middle
        // of a side is at 1.1 * cos(22.5 degrees) = 1.016 r, just outside the ball, so no gap is
        // left at the rim.
        cairo_line_to(cr, C + r * 1.1 * std::cos(a0), C + r * 1.1 * std::sin(a0));
        cairo_line_to(cr, C + r * 1.1 * std::cos(a1), C + r * 1.1 * std::sin(a1));
        cairo_line_to(cr, C + 45 * std::cos(a1 + 0.2), C + 45 * std::sin(a1 + 0.2));
        cairo_close_path(cr);
        draw::setColor(cr, (i % 2) ? Color::hex(0xFFFFFF, 0.22) : Color::hex(0x0A4F8A, 0.16));
        cairo_fill(cr);
    }
    draw::star(cr, C, C, 48, 48 * std::cos(M_PI / n), n, 0.2 + M_PI / n);
    draw::setColor(cr, Color::hex(0xFFFFFF, 0.35));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2.5);
    draw::setColor(cr, Color::hex(0xFFFFFF, 0.8));
    cairo_stroke(cr);
    // The shine band sweeps from upper left to lower right once per loop.
    double d = -180 + t * 360;
    cairo_save(cr);
    cairo_translate(cr, C + d, C + d);
    // Turns the band's long side across its direction of travel. The gradient is set under this
    // transform, so it fades across the band.
    cairo_rotate(cr, -M_PI / 4);
    draw::linear(cr, 0, -30, 0, 30, {{0, Color{1, 1, 1, 0}}, {0.5, Color{1, 1, 1, 0.7}}, {1, Color{1, 1, 1, 0}}});
    cairo_rectangle(cr, -300, -30, 600, 60);
    cairo_fill(cr);
    cairo_restore(cr);
}

// --- skin 15: rainbow pinwheel.
void rainbow(cairo_t* cr, double r, double t) {
    const Color cols[8] = {Color::hex(0xFF4D4D), Color::hex(0xFF9A3D), Color::hex(0xFFE14D), Color::hex(0x6BDB4D),
                           Color::hex(0x3DD6C9), Color::hex(0x4D8BFF), Color::hex(0x9B5CFF), Color::hex(0xFF5CC8)};
    for (int i = 0; i < 8; ++i) {
        double a = t * 2 * M_PI / 8 + i * 2 * M_PI / 8;
        cairo_move_to(cr, C, C);
        // The extra 0.01 radians laps each wedge over the next one's start, which hides the seams.
        // The radius of 1.2 r leaves the round edge to the clip.
        cairo_arc(cr, C, C, r * 1.2, a, a + 2 * M_PI / 8 + 0.01);
        cairo_close_path(cr);
        draw::setColor(cr, cols[i]);
        cairo_fill(cr);
    }
    draw::radial(cr, C, C, 0, C, C, r, {{0, Color{1, 1, 1, 0.85}}, {0.35, Color{1, 1, 1, 0.1}}, {1, Color{1, 1, 1, 0}}});
    cairo_paint(cr);
}

// --- skin 16: royal blue with a gold crown and orbiting sparkles.
void royal(cairo_t* cr, double r, double t) {
    draw::radial(cr, C - 25, C - 30, 10, C, C, r, {{0, Color::hex(0x3D5AFE)}, {1, Color::hex(0x1A1F71)}});
    cairo_paint(cr);
    for (int i = 0; i < 6; ++i) {
        // Six equal sparkles need just a sixth of a turn to close the loop. They are drawn before
        // the crown, which therefore lies in front of them.
        double a = t * 2 * M_PI / 6 + i * 2 * M_PI / 6;
        draw::star(cr, C + 88 * std::cos(a), C + 88 * std::sin(a), 12, 3.5, 4, 0);
        draw::setColor(cr, Color::hex(0xFFF3B0, 0.9));
        cairo_fill(cr);
    }
    // Crown.
    cairo_new_path(cr);
    cairo_move_to(cr, C - 60, C + 35);
    cairo_line_to(cr, C - 66, C - 30);
    cairo_line_to(cr, C - 32, C - 2);
    cairo_line_to(cr, C, C - 50);
    cairo_line_to(cr, C + 32, C - 2);
    cairo_line_to(cr, C + 66, C - 30);
    cairo_line_to(cr, C + 60, C + 35);
    cairo_close_path(cr);
    draw::linear(cr, 0, C - 50, 0, C + 35, {{0, Color::hex(0xFFF1A8)}, {1, Color::hex(0xF2A900)}});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 5);
    draw::setColor(cr, Color::hex(0x9A6200));
    cairo_stroke(cr);
    const Color gems[3] = {Color::hex(0xFF3B6B), Color::hex(0x3DFFB0), Color::hex(0xFF3B6B)};
    for (int i = 0; i < 3; ++i) {
        draw::circle(cr, C - 30 + i * 30, C + 18, 8);
        draw::setColor(cr, gems[i]);
        cairo_fill(cr);
    }
    for (double x : {C - 66, C, C + 66}) {
        // The balls sit 6 units above the crown's three tips. Comparing doubles with == works here
        // because the middle value is C itself, not the result of a calculation.
        draw::circle(cr, x, x == C ? C - 56 : C - 36, 8);
        draw::setColor(cr, Color::hex(0xFFF8DC));
        cairo_fill(cr);
    }
}

// The position in this list is the skin number minus one, so the order must match the skin
// catalog. The last six entries are the special ones.
std::vector<SkinArt> skinArt() {
    return {
        {bubblegum, false, {}}, {ocean, false, {}}, {lime, false, {}}, {sunset, false, {}},
        {tiger, false, {}}, {melon, false, {}}, {orangeFruit, false, {}}, {earth, false, {}},
        {candy, false, {}}, {grape, false, {}},
        {goldStar, true, Color::hex(0xFFD54F)}, {galaxy, true, Color::hex(0xC77DFF)},
        {lava, true, Color::hex(0xFF6D00)}, {crystal, true, Color::hex(0x80F0FF)},
        {rainbow, true, Color::hex(0xFFFFFF)}, {royal, true, Color::hex(0xFFD54F)},
    };
}

void renderBall(cairo_t* cr, const SkinArt& art, double t) {
    // Special skins are smaller to leave room for the rim and the glow: 20 units around the ball
    // instead of 8.
    const double r = art.special ? 108 : 120;
    if (art.special) {
        // Outer glow, breathing with the loop.
        double g = 0.55 + 0.25 * std::sin(t * 2 * M_PI);
        // The glow starts 4 units inside the ball's edge, so no gap can appear between them, and
        // fades out at 128, the edge of the frame.
        draw::radial(cr, C, C, r - 4, C, C, 128, {{0, art.glow.withAlpha(0.85 * g)}, {1, art.glow.withAlpha(0)}});
        draw::circle(cr, C, C, 128);
        cairo_fill(cr);
    }
    // The save and restore pair confines the clip to the pattern and the shading. It also drops
    // whatever line width or colour the painter left behind.
    cairo_save(cr);
    draw::circle(cr, C, C, r);
    cairo_clip(cr);
    art.paint(cr, r, t);
    // Sphere shading: light from the upper left.
    draw::radial(cr, C - r * 0.35, C - r * 0.4, r * 0.05, C, C, r,
                 {{0, Color{1, 1, 1, 0.18}}, {0.55, Color{1, 1, 1, 0}}, {0.85, Color{0, 0, 0, 0.12}}, {1, Color{0, 0, 0, 0.38}}});
    cairo_paint(cr);
    cairo_restore(cr);
    // Specular highlight.
    cairo_save(cr);
    cairo_translate(cr, C - r * 0.38, C - r * 0.45);
    cairo_rotate(cr, -0.6);
    cairo_scale(cr, r * 0.32, r * 0.17);
    draw::circle(cr, 0, 0, 1);
    cairo_restore(cr);
    draw::radial(cr, C - r * 0.42, C - r * 0.5, 0, C - r * 0.38, C - r * 0.45, r * 0.32,
                 {{0, Color{1, 1, 1, 0.75}}, {1, Color{1, 1, 1, 0}}});
    cairo_fill(cr);
    // Rim.
    if (art.special) {
        // The 11 unit stroke covers r - 3.5 to r + 7.5. The two thin dark lines below follow its
        // inner and outer edges, the second reusing the width and colour set for the first.
        draw::circle(cr, C, C, r + 2);
        cairo_set_line_width(cr, 11);
        draw::linear(cr, C - r, C - r, C + r, C + r,
                     {{0, Color::hex(0xFFF6C2)}, {0.35, Color::hex(0xFFCE3A)}, {0.7, Color::hex(0xC98A00)}, {1, Color::hex(0xFFE27A)}});
        cairo_stroke(cr);
        draw::circle(cr, C, C, r + 8);
        cairo_set_line_width(cr, 2);
        draw::setColor(cr, Color::hex(0x7A4E00, 0.8));
        cairo_stroke(cr);
        draw::circle(cr, C, C, r - 3.5);
        cairo_stroke(cr);
    } else {
        // A 3 unit stroke centred at r - 1.5 ends exactly at the ball's edge.
        draw::circle(cr, C, C, r - 1.5);
        cairo_set_line_width(cr, 3);
        draw::setColor(cr, Color{0, 0, 0, 0.35});
        cairo_stroke(cr);
    }
}

} // namespace

// Skin and frame both count from 1. Frame 1 has t = 0 and the last frame stops one step short of
// 1, because t = 1 would show the start twice: four frames give 0, 0.25, 0.5 and 0.75.
void paintSkinFrame(cairo_t* cr, int skin, int frame) {
    static const std::vector<SkinArt> arts = skinArt();  // thread-safe initialisation
    const SkinInfo& info = skinCatalog()[skin - 1];
    renderBall(cr, arts[skin - 1], double(frame - 1) / info.frames);
}

void makeBallSkins(Context& ctx) {
    for (int s = 1; s <= kSkinCount; ++s) {
        for (int n = 1; n <= skinCatalog()[s - 1].frames; ++n) {
            // One task per frame, each with its own canvas. The numbers are captured by value
            // because the loops go on changing them, while ctx is held by reference and must
            // outlive the tasks.
            ctx.tasks.add([&ctx, s, n] {
                Canvas cv(256, 256, ctx.out.scale());
                paintSkinFrame(cv.cr(), s, n);
                ctx.out.png(cv, "skin", "ball_skin_" + std::to_string(s) + "_" + std::to_string(n) + ".png");
            });
        }
    }
}

} // namespace resgen
