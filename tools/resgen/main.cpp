// brevon_resgen: draws every picture, writes the sprite sheets and encodes every sound of the
// game into <out>/{image,skin,audio}, and the game's icon into <out>/icons. Deterministic: the same bytes on every run.
//   brevon_resgen <out>                              all resources
//   brevon_resgen --scale <N> <out>                  the pictures again at N pixels a point (the
//                                                    sharp-screen set; no sounds or icons)
//   brevon_resgen --contact-sheet <res> <out.png>    one sheet of every generated picture
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include "resgen/Jobs.h"

int main(int argc, char** argv) {
    try {
        resgen::Fonts fonts;
        if (argc == 4 && std::strcmp(argv[1], "--contact-sheet") == 0) {
            resgen::writeContactSheet(fonts, argv[2], argv[3]);
            return 0;
        }
        int scale = 1;
        if (argc == 4 && std::strcmp(argv[1], "--scale") == 0) {
            scale = std::atoi(argv[2]);
            argv += 2;
            argc -= 2;
        }
        if (argc != 2 || scale < 1 || scale > 4) {
            std::fprintf(stderr, "usage: %s [--scale 2|3] <out-dir> | --contact-sheet <res-dir> <out.png>\n", argv[0]);
            return 2;
        }
        resgen::Output out(argv[1], scale);
        out.prepare();
        resgen::TaskList tasks;
        resgen::Context ctx{fonts, out, tasks};
        // Sounds and icons come once; the ball's frames come in every set, as they are drawn as
        // large as the other pictures.
        const bool designSet = scale == 1;
        if (designSet) resgen::makeSounds(ctx);  // first: the music is the longest task
        resgen::makeArenaPictures(ctx);
        resgen::makeBallSkins(ctx);
        resgen::makeSkinExtras(ctx);
        resgen::makeNameStrips(ctx);
        resgen::makeDigits(ctx);
        resgen::makeHudPictures(ctx);
        resgen::makeMenuPictures(ctx);
        resgen::makeShopPictures(ctx);
        resgen::makePanelPictures(ctx);
        if (designSet) resgen::makeAppIcons(ctx);
        resgen::makeChallengePictures(ctx);
        resgen::makeOnlinePictures(ctx);
        tasks.run();
        std::printf("brevon_resgen: %zu files in %s\n", out.count(), argv[1]);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brevon_resgen: %s\n", e.what());
        return 1;
    }
}
