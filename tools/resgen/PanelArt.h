#pragma once
// Panel pictures shared by the HUD, the menus, the shop and the dialogs: the titled panel body
// and the labelled rows drawn on it.
#include <string>
#include "resgen/Canvas.h"
#include "resgen/Icons.h"

namespace resgen {

// The picture's panel: the body 10 in from the sides and 30 from the top (room for the
// header), the header plate `titleWidth` wide centred at the top.
void paintTitledPanel(const Canvas& cv, const Fonts& fonts, double radius, const std::string& title,
                      double titleWidth, const Tone& tone);

// A pill-shaped dark plate filling the picture but for `inset` pixels on every side, with a rim.
void paintPillPlate(const Canvas& cv, double inset, const Color& fill, double rimWidth, const Color& rim);

// A rounded plate x, y, w x h in an ink rim `rim` wide, its face a gradient from `top` to `bottom`.
void paintRimmedPlate(cairo_t* cr, double x, double y, double w, double h, double radius, double rim,
                      const Color& top, const Color& bottom);

// A labelled row: a rounded well centred on the row, an icon, a left-aligned caption.
struct RowStyle {
    double x = 0, width = 0, height = 0, radius = 0;  // the well
    Color well = palette::panelInner;
    double iconX = 0, iconSize = 0, iconOutline = 0;
    double textX = 0, textSize = 0, textOutline = 0;
    double textMaxWidth = 0;  // 0: no limit
};
void paintIconRow(cairo_t* cr, const Fonts& fonts, double y, Icon icon, const std::string& caption,
                  const RowStyle& style);

} // namespace resgen
