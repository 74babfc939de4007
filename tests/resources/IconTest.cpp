// The window's icon is generated with the other pictures: a square PNG of its size, drawn (not
// empty), with transparent corners around the ball.
#include <gtest/gtest.h>
#include <SDL_image.h>
#include "ResourceFiles.h"

TEST(Icons, TheWindowIconIsASquareBallOnTransparency) {
    const std::filesystem::path file = restest::resourceRoot() / "icons" / "64x64" / "brevon.png";
    SDL_Surface* loaded = IMG_Load(file.c_str());
    ASSERT_NE(loaded, nullptr) << file << ": " << IMG_GetError();
    SDL_Surface* icon = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->w, 64);
    EXPECT_EQ(icon->h, 64);
    auto alphaAt = [icon](int x, int y) {
        return static_cast<const Uint8*>(icon->pixels)[y * icon->pitch + x * 4 + 3];
    };
    EXPECT_EQ(alphaAt(0, 0), 0);
    EXPECT_EQ(alphaAt(63, 63), 0);
    EXPECT_EQ(alphaAt(32, 32), 255);
    SDL_FreeSurface(icon);
}
