#pragma once
// The sixteen skins: shop name, frame count and what unlocks the achievement ones.
#include <array>
#include <cairo.h>

namespace resgen {

inline constexpr int kSkinCount = 16;

struct SkinInfo {
    const char* name;
    int frames;  // 1..9; skin 3 has one (no animation), skin 5 has five
};

inline const std::array<SkinInfo, kSkinCount>& skinCatalog() {
    static const std::array<SkinInfo, kSkinCount> skins{{
        {"Bubblegum", 6}, {"Ocean", 8}, {"Lime", 1}, {"Sunset", 4}, {"Tiger", 5}, {"Melon", 3},
        {"Orange", 2}, {"Earth", 9}, {"Candy", 6}, {"Grape", 4},
        {"Gold Star", 6}, {"Galaxy", 8}, {"Lava", 6}, {"Crystal", 5}, {"Rainbow", 8}, {"Royal", 6},
    }};
    return skins;
}

// Single-match scores that open skins 11..16, in order.
inline constexpr std::array<int, 6> kAchievementScores{1000, 5000, 9999, 30000, 50000, 88888};

// Draws frame `frame` (from 1) of skin `skin` (1..16) into a 256 x 256 area at the origin.
void paintSkinFrame(cairo_t* cr, int skin, int frame);
// Draws the eyes over a ball in the same 256 x 256 area (SkinExtras.cpp).
void paintFace(cairo_t* cr);

} // namespace resgen
