// The contact sheet: every generated picture on one PNG, on a checkerboard so transparency
// shows, each under its file name and size. Built by the "contact_sheet" target.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>
#include "resgen/Jobs.h"
#include "resgen/ScreenPreviews.h"

namespace resgen {

namespace {

// "ball_skin_2_10" after "ball_skin_2_9": digits compare as numbers.
bool naturalLess(const std::string& a, const std::string& b) {
    // Digit runs are compared as whole numbers and other characters one by one. Equal runs are
    // skipped together, so "07" and "7" count as the same and the rest of the names decides.
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (std::isdigit(static_cast<unsigned char>(a[i])) && std::isdigit(static_cast<unsigned char>(b[j]))) {
            size_t i2 = i, j2 = j;
            while (i2 < a.size() && std::isdigit(static_cast<unsigned char>(a[i2]))) ++i2;
            while (j2 < b.size() && std::isdigit(static_cast<unsigned char>(b[j2]))) ++j2;
            long x = std::stol(a.substr(i, i2 - i)), y = std::stol(b.substr(j, j2 - j));
            if (x != y) return x < y;
            i = i2;
            j = j2;
        } else {
            if (a[i] != b[j]) return a[i] < b[j];
            ++i;
            ++j;
        }
    }
    // One name has ended, so the one with less left comes first. Two names used up together are
    // equivalent, giving false both ways as std::sort requires.
    return a.size() - i < b.size() - j;
}

void checkerboard(cairo_t* cr, double x, double y, double w, double h) {
    const double s = 10;
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    // The clip cuts the last row and column of squares when the area is not a multiple of 10.
    cairo_clip(cr);
    for (int r = 0; r * s < h; ++r)
        for (int c = 0; c * s < w; ++c) {
            cairo_rectangle(cr, x + c * s, y + r * s, s, s);
            double v = ((r + c) % 2) ? 0.42 : 0.5;
            cairo_set_source_rgb(cr, v, v, v);
            cairo_fill(cr);
        }
    cairo_restore(cr);
}

} // namespace

// Collects the names, computes the sheet's size, then draws the screen previews above a grid of
// all pictures. Throws if there are no pictures or if one cannot be read.
void writeContactSheet(const Fonts& fonts, const std::string& resRoot, const std::string& outPng) {
    std::vector<std::string> files;
    for (const char* folder : {"image", "skin"}) {
        std::vector<std::string> names;
        std::filesystem::path dir = std::filesystem::path(resRoot) / folder;
        // A missing folder is skipped; only finding no picture in either folder is an error.
        if (!std::filesystem::is_directory(dir)) continue;
        for (const auto& e : std::filesystem::directory_iterator(dir))
            if (e.path().extension() == ".png") names.push_back(e.path().filename().string());
        // Sorting happens within each folder, so pictures from "image" come before those from
        // "skin".
        std::sort(names.begin(), names.end(), naturalLess);
        for (const auto& n : names) files.push_back(std::string(folder) + "/" + n);
    }
    if (files.empty()) throw std::runtime_error("no pictures under " + resRoot);

    const int cols = 10, thumb = 180, label = 34, gap = 10;
    const int cellW = thumb + gap, cellH = thumb + label + gap;
    // Rounds up so a partly filled last row gets its space: 23 files give (23 + 9) / 10 = 3 rows.
    const int rows = static_cast<int>((files.size() + cols - 1) / cols);
    const int sheetW = cols * cellW + gap;
    // The previews' height is needed before drawing because the sheet's size is fixed when its
    // canvas is created.
    const double previewsH = screenPreviewsHeight(sheetW - 2 * gap, 3, screenPreviewCount());
    const int header = 60 + static_cast<int>(previewsH) + 40;
    Canvas sheet(sheetW, header + rows * cellH + gap, 1);
    cairo_t* cr = sheet.cr();
    cairo_set_source_rgb(cr, 0.13, 0.14, 0.2);
    cairo_paint(cr);
    TextStyle title;
    title.size = 30;
    title.align = Align::Left;
    draw::text(cr, fonts, "Brevon screens (layouts with their pictures)", gap, 30, title);
    double used = 0;
    drawScreenPreviews(fonts, resRoot, cr, gap, 60, sheetW - 2 * gap, 3, used);
    draw::text(cr, fonts, "Every picture: " + std::to_string(files.size()), gap, header - 25, title);

    for (size_t i = 0; i < files.size(); ++i) {
        int col = static_cast<int>(i % cols), row = static_cast<int>(i / cols);
        double x = gap + col * cellW, y = header + row * cellH;
        std::string path = (std::filesystem::path(resRoot) / files[i]).string();
        cairo_surface_t* pic = cairo_image_surface_create_from_png(path.c_str());
        // Cairo reports a failed load through the surface's status rather than a null pointer, and
        // even a failed surface is released.
        if (cairo_surface_status(pic) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(pic);
            throw std::runtime_error("cannot read " + path);
        }
        int w = cairo_image_surface_get_width(pic), h = cairo_image_surface_get_height(pic);
        checkerboard(cr, x, y, thumb, thumb);
        // Small pictures are enlarged (pixelated) up to 4x so they can be seen at all.
        double scale = std::min({double(thumb) / w, double(thumb) / h, 4.0});
        cairo_save(cr);
        // Centres the scaled picture in its cell. A 16 x 16 picture hits the limit of 4, becomes
        // 64 wide and starts 58 in; a 300 x 100 one is scaled by 0.6 to fill the width.
        cairo_translate(cr, x + (thumb - w * scale) / 2, y + (thumb - h * scale) / 2);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, pic, 0, 0);
        // The filter belongs to the pattern that cairo_set_source_surface has just made, so it
        // must be set after that call. Reduced pictures keep the default smoothing.
        if (scale > 1) cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(pic);

        // One style serves both captions, so the name is drawn before size, weight and colour
        // change for the dimensions. Both lines fit in the 34 points kept under the thumbnail.
        TextStyle ts;
        ts.size = 11;
        ts.maxWidth = thumb;
        std::string name = files[i].substr(files[i].find('/') + 1);
        draw::text(cr, fonts, name, x + thumb / 2.0, y + thumb + 10, ts);
        ts.size = 10;
        ts.bold = false;
        ts.fill = Color::hex(0xA9B8FF);
        draw::text(cr, fonts, std::to_string(w) + " x " + std::to_string(h), x + thumb / 2.0, y + thumb + 25, ts);
    }
    sheet.writePng(outPng);
}

} // namespace resgen
