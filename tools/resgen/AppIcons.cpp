// The game's icon, for the desktop menu and the window: the first skin's ball with its face,
// turned to look down and to the right, as the player's ball looks when it sets off. One file a
// size, "icons/<N>x<N>/brevon.png", each drawn at its size rather than scaled from a big one;
// and "icons/512x512/brevon-maskable.png" for a phone's home screen, which cuts its own shape
// out of the square: a full-bleed background with the ball inside the circle every shape keeps.
#include <cmath>
#include <filesystem>
#include <string>
#include "resgen/Jobs.h"
#include "resgen/SkinCatalog.h"

namespace resgen {
namespace {

constexpr int kMaskableSize = 512;
// The circle every home-screen shape keeps has 80% of the side as its diameter; the ball keeps
// a margin inside it.
constexpr double kMaskableBallShare = 0.7;

void paintIconBall(cairo_t* cr, double scale) {
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, 120, 120);
    cairo_rotate(cr, -M_PI / 5);
    cairo_translate(cr, -128, -128);
    paintSkinFrame(cr, 1, 1);
    paintFace(cr);
}

} // namespace

void makeAppIcons(Context& ctx) {
    for (int size : kAppIconSizes) {
        ctx.tasks.add([&ctx, size] {
            const std::string folder = "icons/" + std::to_string(size) + "x" + std::to_string(size);
            std::filesystem::create_directories(ctx.out.root() + "/" + folder);
            Canvas cv(size, size, 1);
            cairo_t* cr = cv.cr();
            // The ball's glow-free art spans 240 of its 256 points: fill the square with it.
            paintIconBall(cr, size / 240.0);
            ctx.out.png(cv, folder, "brevon.png");
        });
    }
    ctx.tasks.add([&ctx] {
        const std::string folder = "icons/512x512";
        std::filesystem::create_directories(ctx.out.root() + "/" + folder);
        Canvas cv(kMaskableSize, kMaskableSize, 1);
        cairo_t* cr = cv.cr();
        // The page's own background colour, so the icon and the loading screen match.
        cairo_pattern_t* sky = cairo_pattern_create_radial(256, 200, 0, 256, 256, 360);
        cairo_pattern_add_color_stop_rgb(sky, 0, 0x1c / 255.0, 0x3f / 255.0, 0x7a / 255.0);
        cairo_pattern_add_color_stop_rgb(sky, 1, 0x0b / 255.0, 0x1a / 255.0, 0x3a / 255.0);
        cairo_set_source(cr, sky);
        cairo_paint(cr);
        cairo_pattern_destroy(sky);
        const double ball = kMaskableSize * kMaskableBallShare;
        cairo_translate(cr, (kMaskableSize - ball) / 2, (kMaskableSize - ball) / 2);
        paintIconBall(cr, ball / 240.0);
        ctx.out.png(cv, folder, "brevon-maskable.png");
    });
}

} // namespace resgen
