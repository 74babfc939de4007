/*
 * Shared building blocks for panels, plates and rows, which paint on the caller's canvas and leave
 * writing the file to the caller. Later shapes cover earlier ones, so each body or well goes down
 * before its header, face, icon or caption.
 */
#include "resgen/PanelArt.h"

namespace resgen {

void paintTitledPanel(const Canvas& cv, const Fonts& fonts, double radius, const std::string& title,
                      double titleWidth, const Tone& tone) {
    // A 500 x 340 picture gets a 480 x 300 body, leaving 10 free at the bottom.
    draw::panelBody(cv.cr(), 10, 30, cv.width() - 20, cv.height() - 40, radius);
    draw::headerPlate(cv.cr(), fonts, cv.width() / 2.0, 34, titleWidth, 56, title, tone);
}

void paintPillPlate(const Canvas& cv, double inset, const Color& fill, double rimWidth, const Color& rim) {
    const double w = cv.width() - 2 * inset, h = cv.height() - 2 * inset;
    draw::roundedRect(cv.cr(), inset, inset, w, h, h / 2);
    draw::fillAndStroke(cv.cr(), fill, rimWidth, rim);
}

void paintRimmedPlate(cairo_t* cr, double x, double y, double w, double h, double radius, double rim,
                      const Color& top, const Color& bottom) {
    draw::roundedRect(cr, x, y, w, h, radius);
    draw::fill(cr, palette::ink);
    // Taking the rim off the radius too keeps the ink band even around corners: radius 26 with rim
    // 4 gives 22.
    draw::roundedRect(cr, x + rim, y + rim, w - 2 * rim, h - 2 * rim, radius - rim);
    draw::linear(cr, 0, y + rim, 0, y + h - rim, {{0, top}, {1, bottom}});
    cairo_fill(cr);
}

void paintIconRow(cairo_t* cr, const Fonts& fonts, double y, Icon icon, const std::string& caption,
                  const RowStyle& style) {
    // Here y is the row's middle: 135 with height 68 puts the well's top at 101.
    draw::roundedRect(cr, style.x, y - style.height / 2, style.width, style.height, style.radius);
    draw::fill(cr, style.well);
    IconStyle is;
    is.outlineWidth = style.iconOutline;
    drawIcon(cr, icon, style.iconX, y, style.iconSize, is);
    TextStyle ts;
    ts.size = style.textSize;
    ts.align = Align::Left;
    ts.outline = style.textOutline;
    ts.maxWidth = style.textMaxWidth;
    draw::text(cr, fonts, caption, style.textX, y, ts);
}

} // namespace resgen
