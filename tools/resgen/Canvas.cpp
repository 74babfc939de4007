/*
 * Draws pictures into memory with cairo and saves them as PNG files, with text set in DejaVu faces
 * opened through FreeType. The draw helpers take a bare cairo context and share its current path
 * and source: shape helpers only add to the path, gradient helpers only set the source, and
 * filling or stroking uses both and clears the path. A caller therefore gives a shape and a source
 * in either order, then paints. Bodies, shadows and plates are stacked from back to front, so the
 * order of their steps decides what stays visible.
 */
#include "resgen/Canvas.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <cmath>
#include <stdexcept>
#include <vector>

namespace resgen {

namespace {

// Each entry needs its trailing slash, because openFace appends the file name directly.
const char* const kFontDirs[] = {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/dejavu/",
                                 "/usr/local/share/fonts/"};

// Tries the folders in order and returns the first face that opens (FT_New_Face gives 0 on
// success). The caller owns the face and must release it before the library.
FT_Face openFace(FT_Library lib, const char* file) {
    for (const char* dir : kFontDirs) {
        FT_Face face = nullptr;
        std::string path = std::string(dir) + file;
        if (FT_New_Face(lib, path.c_str(), 0, &face) == 0) return face;
    }
    throw std::runtime_error(std::string("font not found: ") + file + " (install fonts-dejavu-core)");
}

// The cairo face uses the FT_Face but does not take ownership of it, so Fonts keeps both and
// releases both.
cairo_font_face_t* cairoFace(FT_Face face) {
    cairo_font_face_t* f = cairo_ft_font_face_create_for_ft_face(face, 0);
    // No hinting: the outlines are the same whatever the FreeType build prefers.
    cairo_ft_font_face_set_synthesize(f, 0);
    return f;
}

} // namespace

Fonts::Fonts() {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) throw std::runtime_error("FreeType init failed");
    library_ = lib;
    FT_Face b = openFace(lib, "DejaVuSans-Bold.ttf");
    FT_Face r = openFace(lib, "DejaVuSans.ttf");
    boldFt_ = b;
    regularFt_ = r;
    bold_ = cairoFace(b);
    regular_ = cairoFace(r);
}

// Release goes from user to used: cairo's faces, then the FreeType faces under them, then the
// library those belong to. Anything drawing with these faces must be finished by now.
Fonts::~Fonts() {
    cairo_font_face_destroy(bold_);
    cairo_font_face_destroy(regular_);
    FT_Done_Face(static_cast<FT_Face>(boldFt_));
    FT_Done_Face(static_cast<FT_Face>(regularFt_));
    FT_Done_FreeType(static_cast<FT_Library>(library_));
}

// The surface gets width * scale by height * scale pixels and starts fully transparent. With the
// device scale set, a 50 x 50 canvas at scale 2 holds 100 x 100 pixels while drawing code still
// counts to 50. A surface that cairo could not create is in an error state, which makes writePng
// throw.
Canvas::Canvas(int width, int height, int scale)
    : width_(width), height_(height), scale_(scale),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width * scale, height * scale)),
      cr_(nullptr) {
    if (scale != 1) cairo_surface_set_device_scale(surface_, scale, scale);
    cr_ = cairo_create(surface_);
    cairo_font_options_t* fo = cairo_font_options_create();
    cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
    // Without metric hinting advances are not rounded to whole pixels, so text width grows in
    // proportion to the font size. The shrinking in text() relies on that.
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr_, fo);
    cairo_font_options_destroy(fo);
    cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

void Canvas::writePng(const std::string& path) const {
    // Finishes any pending drawing so the pixels are complete before they are encoded.
    cairo_surface_flush(surface_);
    if (cairo_surface_write_to_png(surface_, path.c_str()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + path);
}

namespace draw {

void setColor(cairo_t* cr, const Color& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void fill(cairo_t* cr, const Color& c) {
    setColor(cr, c);
    cairo_fill(cr);
}

// The line is centred on the path, so half of the width falls outside the shape. Callers leave
// that much room at the picture's border.
void stroke(cairo_t* cr, double width, const Color& c) {
    cairo_set_line_width(cr, width);
    setColor(cr, c);
    cairo_stroke(cr);
}

// The source must be set before the call. Afterwards the path is gone and the source is the rim
// colour, so the next shape needs its own source.
void fillKeepStroke(cairo_t* cr, double width, const Color& rim) {
    cairo_fill_preserve(cr);
    stroke(cr, width, rim);
}

void fillAndStroke(cairo_t* cr, const Color& inside, double width, const Color& rim) {
    setColor(cr, inside);
    fillKeepStroke(cr, width, rim);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // A radius above half the shorter side would make the corner arcs overlap. For a 40 x 20 box a
    // radius of 14 becomes 10, which gives a pill.
    r = std::min(r, std::min(w, h) / 2);
    // Starts a new piece of path; otherwise cairo_arc would draw a line from the previous current
    // point to the arc's start.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void circle(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_close_path(cr);
}

// Walks 2 * points corners, alternating between the outer and inner radius. With 5 points the step
// is 36 degrees, and rotation 0 puts the first outer tip straight up.
void star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        double a = rotation - M_PI / 2 + i * M_PI / points;
        double r = (i % 2 == 0) ? outer : inner;
        double x = cx + r * std::cos(a), y = cy + r * std::sin(a);
        if (i == 0) cairo_move_to(cr, x, y);
        else cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

void heart(cairo_t* cr, double cx, double cy, double s) {
    // s is about the full width; the point is at the bottom.
    double h = s * 0.5;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy + h * 0.95);
    cairo_curve_to(cr, cx - s * 0.15, cy + h * 0.6, cx - s * 0.5, cy + h * 0.25, cx - s * 0.5, cy - h * 0.25);
    cairo_curve_to(cr, cx - s * 0.5, cy - h * 0.85, cx - s * 0.08, cy - h * 0.95, cx, cy - h * 0.45);
    cairo_curve_to(cr, cx + s * 0.08, cy - h * 0.95, cx + s * 0.5, cy - h * 0.85, cx + s * 0.5, cy - h * 0.25);
    cairo_curve_to(cr, cx + s * 0.5, cy + h * 0.25, cx + s * 0.15, cy + h * 0.6, cx, cy + h * 0.95);
    cairo_close_path(cr);
}

void diamond(cairo_t* cr, double cx, double cy, double w, double h) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy - h / 2);
    cairo_line_to(cr, cx + w / 2, cy);
    cairo_line_to(cr, cx, cy + h / 2);
    cairo_line_to(cr, cx - w / 2, cy);
    cairo_close_path(cr);
}

namespace {
void addStops(cairo_pattern_t* p, Stops stops) {
    for (const auto& [off, c] : stops) cairo_pattern_add_color_stop_rgba(p, off, c.r, c.g, c.b, c.a);
}
} // namespace

// The context takes its own reference to the pattern, so the local one can be dropped at once. The
// stops are in user coordinates, not relative to the shape that gets filled.
void linear(cairo_t* cr, double x0, double y0, double x1, double y1, Stops stops) {
    cairo_pattern_t* p = cairo_pattern_create_linear(x0, y0, x1, y1);
    addStops(p, stops);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

void radial(cairo_t* cr, double cx0, double cy0, double r0, double cx1, double cy1, double r1, Stops stops) {
    cairo_pattern_t* p = cairo_pattern_create_radial(cx0, cy0, r0, cx1, cy1, r1);
    addStops(p, stops);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
}

void softShadow(cairo_t* cr, double x, double y, double w, double h, double r, double spread, double alpha) {
    const int steps = 8;
    cairo_save(cr);
    // The rectangles grow outwards and overlap, so the middle collects all eight layers and the
    // rim only one. With spread 10 they reach from 10 down to 1.25 beyond the box. The layers
    // blend rather than add: alpha 0.45 gives about 0.37 in the middle.
    for (int i = steps; i >= 1; --i) {
        double g = spread * i / steps;
        roundedRect(cr, x - g, y - g, w + 2 * g, h + 2 * g, r + g);
        cairo_set_source_rgba(cr, 0, 0, 0, alpha / steps);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void discShadow(cairo_t* cr, double cx, double cy, double inner, double outer, double alpha) {
    radial(cr, cx, cy, inner, cx, cy, outer, {{0, Color{0, 0, 0, alpha}}, {1, Color{0, 0, 0, 0}}});
    circle(cr, cx, cy, outer);
    cairo_fill(cr);
}

void buttonBody(cairo_t* cr, double x, double y, double w, double h, double r, const Tone& tone) {
    // For h = 64 the edge is 5.12, leaving a face 58.88 high. The minimum of 3 keeps the edge
    // visible on buttons lower than 37.5.
    const double edge = std::max(3.0, h * 0.08);
    cairo_save(cr);
    // Dark edge: the button's "thickness" below its face.
    roundedRect(cr, x, y + edge, w, h - edge, r);
    fill(cr, tone.edge);
    // Face.
    double fh = h - edge;
    roundedRect(cr, x, y, w, fh, r);
    linear(cr, 0, y, 0, y + fh, {{0, tone.top}, {0.55, tone.base}, {1, tone.base.darker(0.08)}});
    fillKeepStroke(cr, std::max(2.0, h * 0.04), tone.edge.darker(0.25).withAlpha(0.9));
    // Gloss on the upper half.
    double inset = std::max(3.0, h * 0.07);
    roundedRect(cr, x + inset, y + inset * 0.8, w - 2 * inset, fh * 0.45, std::max(1.0, r - inset));
    linear(cr, 0, y, 0, y + fh * 0.5, {{0, Color{1, 1, 1, 0.55}}, {1, Color{1, 1, 1, 0.05}}});
    cairo_fill(cr);
    cairo_restore(cr);
}

void roundButtonBody(cairo_t* cr, double cx, double cy, double radius, const Tone& tone) {
    const double edge = std::max(3.0, radius * 0.1);
    cairo_save(cr);
    // Both discs have radius minus edge / 2 and sit edge / 2 below and above cy, so together they
    // span exactly cy - radius to cy + radius. For radius 40 that is two discs of radius 38 at cy
    // + 2 and cy - 2.
    circle(cr, cx, cy + edge / 2, radius - edge / 2);
    fill(cr, tone.edge);
    double fr = radius - edge / 2, fcy = cy - edge / 2;
    circle(cr, cx, fcy, fr);
    radial(cr, cx - fr * 0.3, fcy - fr * 0.4, fr * 0.1, cx, fcy, fr,
           {{0, tone.top}, {0.7, tone.base}, {1, tone.base.darker(0.12)}});
    fillKeepStroke(cr, std::max(2.0, radius * 0.07), tone.edge.darker(0.25).withAlpha(0.9));
    // Gloss crescent at the top.
    cairo_save(cr);
    // The unit circle becomes an ellipse under this transform. Cairo keeps the path when the state
    // is restored, so the gradient below can use normal coordinates.
    cairo_translate(cr, cx, fcy - fr * 0.42);
    cairo_scale(cr, fr * 0.72, fr * 0.42);
    circle(cr, 0, 0, 1);
    cairo_restore(cr);
    linear(cr, 0, fcy - fr, 0, fcy, {{0, Color{1, 1, 1, 0.6}}, {1, Color{1, 1, 1, 0.02}}});
    cairo_fill(cr);
    cairo_restore(cr);
}

void panelBody(cairo_t* cr, double x, double y, double w, double h, double r) {
    cairo_save(cr);
    softShadow(cr, x + 2, y + 6, w - 4, h - 4, r, 10, 0.45);
    roundedRect(cr, x, y, w, h, r);
    // The full-size ink shape remains visible as a 5 point frame around the smaller gradient body
    // drawn over it.
    fill(cr, palette::ink);
    double b = 5;
    roundedRect(cr, x + b, y + b, w - 2 * b, h - 2 * b, r - b);
    linear(cr, 0, y, 0, y + h, {{0, palette::panelTop}, {1, palette::panelBottom}});
    fillKeepStroke(cr, 3, palette::panelRim.withAlpha(0.8));
    // A faint top sheen.
    roundedRect(cr, x + b + 6, y + b + 4, w - 2 * b - 12, std::min(60.0, h * 0.18), r - b);
    linear(cr, 0, y + b, 0, y + b + std::min(60.0, h * 0.18), {{0, Color{1, 1, 1, 0.18}}, {1, Color{1, 1, 1, 0}}});
    cairo_fill(cr);
    cairo_restore(cr);
}

void headerPlate(cairo_t* cr, const Fonts& fonts, double cx, double cy, double w, double h,
                 const std::string& title, const Tone& tone) {
    buttonBody(cr, cx - w / 2, cy - h / 2, w, h, h * 0.4, tone);
    TextStyle ts;
    ts.size = h * 0.52;
    ts.outline = std::max(2.0, h * 0.08);
    ts.outlineColor = tone.edge.darker(0.35);
    ts.maxWidth = w - h * 0.6;
    // The face's centre lies half the dark edge above the plate's centre, so the title is raised
    // by h * 0.04. At h = 60 the edge is 4.8 and the lift 2.4.
    text(cr, fonts, title, cx, cy - h * 0.04, ts);
}

// Returns the advance, which includes the space around the glyphs, not the width of the ink. The
// caller's font is restored before returning.
double textWidth(cairo_t* cr, const Fonts& fonts, const std::string& s, double size, bool bold) {
    cairo_save(cr);
    cairo_set_font_face(cr, fonts.face(bold));
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, s.c_str(), &ext);
    cairo_restore(cr);
    return ext.x_advance;
}

void text(cairo_t* cr, const Fonts& fonts, const std::string& s, double x, double cy, const TextStyle& st) {
    double size = st.size;
    if (st.maxWidth > 0) {
        // The size shrinks in one step by the ratio of limit to measured width: 200 plus an
        // outline of 4 against a limit of 102 halves it. The outline and the shadow offset keep
        // their values.
        double w = textWidth(cr, fonts, s, size, st.bold) + st.outline;
        if (w > st.maxWidth) size *= st.maxWidth / w;
    }
    cairo_save(cr);
    cairo_set_font_face(cr, fonts.face(st.bold));
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, s.c_str(), &ext);
    double left = x;
    if (st.align == Align::Center) left = x - ext.x_advance / 2;
    else if (st.align == Align::Right) left = x - ext.x_advance;
    // DejaVu capitals are about 0.73 em tall.
    double baseline = cy + size * 0.365;

    if (st.shadow > 0) {
        // Saving the state does not save the path, so a path left by the caller must be dropped or
        // it would be painted with the glyphs.
        cairo_new_path(cr);
        cairo_move_to(cr, left, baseline + st.shadow);
        cairo_text_path(cr, s.c_str());
        setColor(cr, st.shadowColor);
        if (st.outline > 0) {
            cairo_set_line_width(cr, st.outline * 2);
            cairo_stroke_preserve(cr);
        }
        cairo_fill(cr);
    }
    cairo_new_path(cr);
    cairo_move_to(cr, left, baseline);
    cairo_text_path(cr, s.c_str());
    if (st.outline > 0) {
        // The stroke is centred on the glyph's contour and the fill later covers its inner half,
        // so twice the width leaves st.outline visible outside.
        cairo_set_line_width(cr, st.outline * 2);
        setColor(cr, st.outlineColor);
        cairo_stroke_preserve(cr);
    }
    if (st.gradient)
        linear(cr, 0, baseline - size * 0.75, 0, baseline, {{0, st.fill}, {1, st.fillBottom}});
    else
        setColor(cr, st.fill);
    cairo_fill(cr);
    cairo_restore(cr);
}

} // namespace draw
} // namespace resgen
