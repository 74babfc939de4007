// brevon_resgen: draws every picture, writes the sprite sheets and encodes every sound of the
// game into <out>/{image,skin,audio}, and the game's icon into <out>/icons. Deterministic: the same bytes on every run.
//   brevon_resgen <out>                              all resources
//   brevon_resgen --contact-sheet <res> <out.png>    one sheet of every generated picture
#include <cstdio>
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
        if (argc != 2) {
            std::fprintf(stderr, "usage: %s <out-dir> | --contact-sheet <res-dir> <out.png>\n", argv[0]);
            return 2;
        }
        resgen::Output out(argv[1]);
        out.prepare();
        resgen::TaskList tasks;
        resgen::Context ctx{fonts, out, tasks};
        resgen::makeSounds(ctx);  // first: the music is the longest task
        resgen::makeArenaPictures(ctx);
        resgen::makeBallSkins(ctx);
        resgen::makeSkinExtras(ctx);
        resgen::makeNameStrips(ctx);
        resgen::makeDigits(ctx);
        resgen::makeHudPictures(ctx);
        resgen::makeMenuPictures(ctx);
        resgen::makeShopPictures(ctx);
        resgen::makePanelPictures(ctx);
        resgen::makeAppIcons(ctx);
        resgen::makeChallengePictures(ctx);
        tasks.run();
        std::printf("brevon_resgen: %zu files in %s\n", out.count(), argv[1]);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brevon_resgen: %s\n", e.what());
        return 1;
    }
}
