#pragma once
// Button pictures shared by the HUD, the menus and the panels.
#include <optional>
#include <string>
#include "resgen/Canvas.h"
#include "resgen/Icons.h"
#include "resgen/Output.h"

namespace resgen {

// A round candy body of radius r on (cx, cy) with an icon `iconSize` across at (cx, iconCy).
void paintRoundIconButton(cairo_t* cr, double cx, double cy, double r, const Tone& tone, Icon icon, double iconCy,
                          double iconSize, double iconOutline);
// A pill button w x h with an optional icon left of its word.
void paintTextButton(cairo_t* cr, const Fonts& fonts, double w, double h, const Tone& tone, const std::string& word,
                     std::optional<Icon> icon);
void textButton(Output& out, const Fonts& fonts, const std::string& name, int w, int h, const Tone& tone,
                const std::string& word, std::optional<Icon> icon = std::nullopt);
// A round button with an icon and, if given, a small caption inside the circle's lower part.
void roundButton(Output& out, const Fonts& fonts, const std::string& name, int w, int h, const Tone& tone, Icon icon,
                 const std::string& caption, double iconScale = 0.42);
// A round button with the caption on a ribbon under the circle (menu buttons).
void menuButton(Output& out, const Fonts& fonts, const std::string& name, const Tone& tone, Icon icon,
                const std::string& caption);
// An end panel's title on a picture `w` wide: a word in white letters fading to cream on a candy plate
// `inset` in from the sides, 22 to 88 from the top.
void paintTitlePlate(cairo_t* cr, const Fonts& fonts, double w, double inset, double textSize, const Tone& tone,
                     const std::string& text);

} // namespace resgen
