/*
 * Draws round icon buttons, wide text buttons and title plates, with colours derived from the tone
 * passed in. The functions whose names begin with paint draw on a cairo context supplied by the
 * caller and save nothing; the others create a canvas, draw and write it out as a PNG. Both kinds
 * of round button go through paintRoundIconButton, after laying down a shadow and before adding a
 * caption. The order matters because later layers cover earlier ones.
 */
#include "resgen/ButtonArt.h"

#include <algorithm>

namespace resgen {

// The icon has its own centre height, so callers can raise it to make room for a caption.
void paintRoundIconButton(cairo_t* cr, double cx, double cy, double r, const Tone& tone, Icon icon, double iconCy,
                          double iconSize, double iconOutline) {
    draw::roundButtonBody(cr, cx, cy, r, tone);
    IconStyle is;
    is.outline = tone.edge.darker(0.45);
    is.outlineWidth = iconOutline;
    drawIcon(cr, icon, cx, iconCy, iconSize, is);
}

void paintTextButton(cairo_t* cr, const Fonts& fonts, double w, double h, const Tone& tone, const std::string& word,
                     std::optional<Icon> icon) {
    const double m = 3;
    draw::buttonBody(cr, m, m, w - 2 * m, h - 2 * m, (h - 2 * m) * 0.42, tone);
    // Centres the content on the upper face, leaving out a strip at the bottom of 8 percent of the
    // body height, at least 3 units. With h = 100 the body is 94, the face 86.5 and cy about 46.
    const double faceH = (h - 2 * m) - std::max(3.0, (h - 2 * m) * 0.08);
    const double cy = m + faceH / 2;
    TextStyle ts;
    ts.size = h * 0.4;
    ts.outline = std::max(2.0, h * 0.05);
    ts.outlineColor = tone.edge.darker(0.4);
    ts.shadow = 2;
    double iconSize = h * 0.46;
    double textW = draw::textWidth(cr, fonts, word, ts.size, true);
    double avail = w - h * 0.5 - (icon ? iconSize + 8 : 0);
    if (textW > avail) {
        // Shrinks a word that is too wide instead of cutting it. With w = 300, h = 100 and an
        // icon, 196 units are free, so a 245 unit word goes from size 40 to 32.
        ts.size *= avail / textW;
        textW = avail;
    }
    // Icon, gap and word are centred as one group, which is why the word is then drawn
    // left-aligned from x0.
    double total = textW + (icon ? iconSize + 8 : 0);
    double x0 = w / 2 - total / 2;
    if (icon) {
        IconStyle is;
        is.outline = tone.edge.darker(0.4);
        is.outlineWidth = std::max(2.0, h * 0.045);
        drawIcon(cr, *icon, x0 + iconSize / 2, cy, iconSize, is);
        x0 += iconSize + 8;
    }
    ts.align = Align::Left;
    draw::text(cr, fonts, word, x0, cy, ts);
}

void textButton(Output& out, const Fonts& fonts, const std::string& name, int w, int h, const Tone& tone,
                const std::string& word, std::optional<Icon> icon) {
    Canvas cv(w, h, out.scale());
    paintTextButton(cv.cr(), fonts, w, h, tone, word, icon);
    out.png(cv, "image", name);
}

void roundButton(Output& out, const Fonts& fonts, const std::string& name, int w, int h, const Tone& tone, Icon icon,
                 const std::string& caption, double iconScale) {
    Canvas cv(w, h, out.scale());
    cairo_t* cr = cv.cr();
    const double r = std::min(w, h) / 2.0 - 3;
    // The disc sits at the bottom of the canvas, and spare height stays above it: 100 x 110 gives
    // r = 47 and cy = 60.
    const double cx = w / 2.0, cy = h - r - 3;
    // Soft drop shadow so the button lifts off the arena.
    draw::discShadow(cr, cx, cy + 4, r * 0.8, r + 3, 0.35);
    double iconCy = caption.empty() ? cy - r * 0.05 : cy - r * 0.2;
    paintRoundIconButton(cr, cx, cy, r, tone, icon, iconCy, r * 2 * iconScale, std::max(2.0, r * 0.06));
    if (!caption.empty()) {
        TextStyle ts;
        ts.size = std::max(11.0, r * 0.3);
        ts.outline = 2.2;
        ts.outlineColor = tone.edge.darker(0.5);
        ts.maxWidth = r * 1.55;
        draw::text(cr, fonts, caption, cx, cy + r * 0.52, ts);
    }
    out.png(cv, "image", name);
}

void menuButton(Output& out, const Fonts& fonts, const std::string& name, const Tone& tone, Icon icon,
                const std::string& caption) {
    const int w = 116, h = 128;
    Canvas cv(w, h, out.scale());
    cairo_t* cr = cv.cr();
    // The disc covers y = 6 to 94, leaving 4 units above the ribbon, which starts at 98.
    const double r = 44, cx = w / 2.0, cy = 50;
    draw::discShadow(cr, cx, cy + 5, r * 0.8, r + 5, 0.4);
    paintRoundIconButton(cr, cx, cy, r, tone, icon, cy - 3, r * 0.95, 3);
    // Caption ribbon.
    draw::roundedRect(cr, 6, 98, w - 12, 27, 13);
    draw::fillAndStroke(cr, palette::ink.withAlpha(0.78), 2, tone.base);
    TextStyle ts;
    ts.size = 15;
    ts.maxWidth = w - 22;
    draw::text(cr, fonts, caption, cx, 111.5, ts);
    out.png(cv, "image", name);
}

void paintTitlePlate(cairo_t* cr, const Fonts& fonts, double w, double inset, double textSize, const Tone& tone,
                     const std::string& text) {
    draw::buttonBody(cr, inset, 22, w - 2 * inset, 66, 16, tone);
    TextStyle ts;
    ts.size = textSize;
    ts.outline = 4;
    ts.outlineColor = palette::ink;
    ts.gradient = true;
    ts.fill = palette::white;
    ts.fillBottom = Color::hex(0xFFF1B0);
    ts.shadow = 3;
    ts.maxWidth = w - 2 * inset - 30;
    // The plate's middle is at 55; the text sits 3 units higher.
    draw::text(cr, fonts, text, w / 2.0, 52, ts);
}

} // namespace resgen
