#pragma once
// The one palette every picture draws from, so menus, HUD and skins look like one game.
#include <algorithm>
#include <cstdint>

namespace resgen {

struct Color {
    double r = 0, g = 0, b = 0, a = 1;

    static constexpr Color hex(uint32_t rgb, double alpha = 1.0) {
        return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha};
    }
    Color withAlpha(double alpha) const { return {r, g, b, alpha}; }
    // t = 0 gives this colour, t = 1 gives other.
    Color mix(const Color& o, double t) const {
        return {r + (o.r - r) * t, g + (o.g - g) * t, b + (o.b - b) * t, a + (o.a - a) * t};
    }
    Color lighter(double t) const { return mix(Color{1, 1, 1, a}, t); }
    Color darker(double t) const { return mix(Color{0, 0, 0, a}, t); }
};

// A button or badge colour: its light top, its base and the dark edge under it.
struct Tone {
    Color top, base, edge;
};

namespace palette {
// Text and outlines.
inline constexpr Color white = Color::hex(0xFFFFFF);
inline constexpr Color ink = Color::hex(0x1B1F3B);        // outlines and dark text
inline constexpr Color inkSoft = Color::hex(0x2E3566);

// Panels: deep indigo bodies with a light rim.
inline constexpr Color panelTop = Color::hex(0x4A5BC4);
inline constexpr Color panelBottom = Color::hex(0x2F3A8F);
inline constexpr Color panelRim = Color::hex(0xA9B8FF);
inline constexpr Color panelInner = Color::hex(0x232B6E);
inline constexpr Color panelHeader = Color::hex(0xFFC83D);

// Arena.
inline constexpr Color arenaDeep = Color::hex(0x10284A);
inline constexpr Color arenaMid = Color::hex(0x15375E);
inline constexpr Color arenaLine = Color::hex(0x2A5C8A);
inline constexpr Color border = Color::hex(0xFF4D3A);

// Accents.
inline constexpr Color gold = Color::hex(0xFFD23F);
inline constexpr Color goldDeep = Color::hex(0xE09A12);
inline constexpr Color cyan = Color::hex(0x4FE3FF);
inline constexpr Color pink = Color::hex(0xFF6FB5);
inline constexpr Color lime = Color::hex(0x8CE63C);

// Button tones.
inline constexpr Tone green{Color::hex(0x8BF06A), Color::hex(0x3CC24A), Color::hex(0x1E7D34)};
inline constexpr Tone orange{Color::hex(0xFFCF5A), Color::hex(0xFF9320), Color::hex(0xB85A0C)};
inline constexpr Tone blue{Color::hex(0x7FDBFF), Color::hex(0x2E9BF0), Color::hex(0x1A5BA8)};
inline constexpr Tone red{Color::hex(0xFF8A80), Color::hex(0xF0453A), Color::hex(0x9E2320)};
inline constexpr Tone purple{Color::hex(0xD2A8FF), Color::hex(0x9B5CF5), Color::hex(0x5A2CA8)};
inline constexpr Tone yellow{Color::hex(0xFFF07A), Color::hex(0xFFC21F), Color::hex(0xB57E06)};
inline constexpr Tone grey{Color::hex(0xD5DAE8), Color::hex(0x97A0BA), Color::hex(0x5C6480)};
inline constexpr Tone teal{Color::hex(0x7CF5D8), Color::hex(0x1FC7A8), Color::hex(0x0E7D6C)};
} // namespace palette

} // namespace resgen
