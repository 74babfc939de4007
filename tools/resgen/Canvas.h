#pragma once
// A cairo picture in memory plus the drawing helpers every picture job shares: rounded shapes,
// gradients, glossy button bodies, panels and outlined text in the DejaVu fonts.
#include <cairo.h>
#include <initializer_list>
#include <string>
#include <utility>
#include "resgen/Palette.h"

namespace resgen {

// The fonts, loaded from the DejaVu files through FreeType so every machine draws the same glyphs.
class Fonts {
public:
    Fonts();
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;
    cairo_font_face_t* face(bool bold) const { return bold ? bold_ : regular_; }

private:
    void* library_ = nullptr;   // FT_Library
    void* boldFt_ = nullptr;    // FT_Face
    void* regularFt_ = nullptr; // FT_Face
    cairo_font_face_t* bold_ = nullptr;
    cairo_font_face_t* regular_ = nullptr;
};

// Sizes and drawing are in design points; the picture holds `scale` pixels a point (cairo's
// device scale), so one drawing makes every picture set.
class Canvas {
public:
    Canvas(int width, int height, int scale);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }
    int width() const { return width_; }   // points
    int height() const { return height_; }
    int scale() const { return scale_; }
    // Writes the picture as PNG; throws on failure so a broken build never goes unnoticed.
    void writePng(const std::string& path) const;

private:
    int width_, height_, scale_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

enum class Align { Left, Center, Right };

struct TextStyle {
    double size = 24;
    bool bold = true;
    Align align = Align::Center;
    Color fill = palette::white;
    bool gradient = false;       // fill from `fill` at the top to `fillBottom` at the bottom
    Color fillBottom = palette::white;
    double outline = 0;          // outline width in pixels (0: none)
    Color outlineColor = palette::ink;
    double shadow = 0;           // drop shadow offset downwards (0: none)
    Color shadowColor = Color{0, 0, 0, 0.35};
    double maxWidth = 0;         // shrink the size until the text fits (0: no limit)
};

namespace draw {

using Stops = std::initializer_list<std::pair<double, Color>>;

void setColor(cairo_t* cr, const Color& c);
// Fills the current path with one colour.
void fill(cairo_t* cr, const Color& c);
// Strokes the current path, `width` pixels wide, in one colour.
void stroke(cairo_t* cr, double width, const Color& c);
// Fills the current path with the current source, then strokes its rim.
void fillKeepStroke(cairo_t* cr, double width, const Color& rim);
// A flat fill with a rim: the badge and plate look.
void fillAndStroke(cairo_t* cr, const Color& inside, double width, const Color& rim);
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r);
void circle(cairo_t* cr, double cx, double cy, double r);
void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation);
void heart(cairo_t* cr, double cx, double cy, double size);
void diamond(cairo_t* cr, double cx, double cy, double w, double h);
// Sets a linear / radial gradient as the source (the pattern is released by the context).
void linear(cairo_t* cr, double x0, double y0, double x1, double y1, Stops stops);
void radial(cairo_t* cr, double cx0, double cy0, double r0, double cx1, double cy1, double r1, Stops stops);

// A soft blurred shadow under a rounded rectangle (stacked translucent strokes).
void softShadow(cairo_t* cr, double x, double y, double w, double h, double r, double spread, double alpha);
// A round drop shadow centred on (cx, cy): full `alpha` within `inner`, gone at `outer`.
void discShadow(cairo_t* cr, double cx, double cy, double inner, double outer, double alpha);
// A glossy candy button: dark edge below, gradient body, gloss on the upper half, ink rim.
void buttonBody(cairo_t* cr, double x, double y, double w, double h, double r, const Tone& tone);
void roundButtonBody(cairo_t* cr, double cx, double cy, double radius, const Tone& tone);
// The game's panel body: indigo gradient, light rim, inner darker well optional.
void panelBody(cairo_t* cr, double x, double y, double w, double h, double r);
// A ribbon-like header plate with a title in it.
void headerPlate(cairo_t* cr, const Fonts& fonts, double cx, double cy, double w, double h,
                 const std::string& title, const Tone& tone);

// Text whose capitals are vertically centred on cy; x is the left edge, centre or right edge.
void text(cairo_t* cr, const Fonts& fonts, const std::string& s, double x, double cy, const TextStyle& style);
double textWidth(cairo_t* cr, const Fonts& fonts, const std::string& s, double size, bool bold);

} // namespace draw
} // namespace resgen
