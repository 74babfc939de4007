#pragma once
// Simple bold vector icons for buttons and the help picture: white shapes with a dark outline.
#include <cairo.h>
#include "resgen/Palette.h"

namespace resgen {

enum class Icon {
    Play, Pause, Gear, Question, Chart, Cart, Power, Shuffle, Music, Speaker, Close, Check,
    Home, Replay, Lock, Trophy, Shield, Bolt, Split, Spit, Grow, Coin, Person, Hand, Clock, Skull, Expand
};

struct IconStyle {
    Color fill = palette::white;
    Color outline = palette::ink;
    double outlineWidth = 3;  // pixels
};

// Draws the icon centred on (cx, cy), about `size` pixels across.
void drawIcon(cairo_t* cr, Icon icon, double cx, double cy, double size, const IconStyle& style = {});

} // namespace resgen
