// The game's icon, for the desktop menu and the window: the first skin's ball with its face,
// turned to look down and to the right, as the player's ball looks when it sets off. One file a
// size, "icons/<N>x<N>/brevon.png", each drawn at its size rather than scaled from a big one.
#include <cmath>
#include <filesystem>
#include <string>
#include "resgen/Jobs.h"
#include "resgen/SkinCatalog.h"

namespace resgen {

void makeAppIcons(Context& ctx) {
    for (int size : kAppIconSizes) {
        ctx.tasks.add([&ctx, size] {
            const std::string folder = "icons/" + std::to_string(size) + "x" + std::to_string(size);
            std::filesystem::create_directories(ctx.out.root() + "/" + folder);
            Canvas cv(size, size);
            cairo_t* cr = cv.cr();
            // The ball's glow-free art spans 240 of its 256 points: fill the square with it.
            const double scale = size / 240.0;
            cairo_scale(cr, scale, scale);
            cairo_translate(cr, 120, 120);
            cairo_rotate(cr, -M_PI / 5);
            cairo_translate(cr, -128, -128);
            paintSkinFrame(cr, 1, 1);
            paintFace(cr);
            ctx.out.png(cv, folder, "brevon.png");
        });
    }
}

} // namespace resgen
