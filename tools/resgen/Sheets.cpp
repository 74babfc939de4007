/*
 * Packs frames into rows in the order they are added, then writes one picture and a JSON list of
 * rectangles. Each add places all the frames again, so the positions and sheet size are current at
 * any time. The picture and the text use the same stored positions.
 */
#include "resgen/Sheets.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace resgen {

namespace {
constexpr int kPad = 2;
}

void SheetWriter::add(const std::string& frameName, std::unique_ptr<Canvas> frame) {
    frames_.push_back(Placed{frameName, std::move(frame), 0, 0});
    relayout();
}

void SheetWriter::relayout() {
    int x = kPad, y = kPad, rowH = 0, width = 0;
    for (Placed& mp : frames_) {
        int w = mp.canvas->width(), h = mp.canvas->height();
        // Wraps only if the row already holds a frame, so one wider than the limit still gets
        // placed. With a limit of 1220, 300 px frames go at 2, 304, 606 and 908; the fifth wraps.
        if (x + w + kPad > maxWidth_ && x > kPad) {
            x = kPad;
            y += rowH + kPad;
            rowH = 0;
        }
        mp.x = x;
        mp.y = y;
        x += w + kPad;
        rowH = std::max(rowH, h);
        width = std::max(width, x);
    }
    width_ = width;
    height_ = y + rowH + kPad;
}

std::string SheetWriter::sheetText(const std::string& pictureFile) const {
    nlohmann::json frames = nlohmann::json::object();
    for (const Placed& p : frames_) frames[p.name] = {p.x, p.y, p.canvas->width(), p.canvas->height()};
    return nlohmann::json{{"picture", pictureFile}, {"frames", frames}}.dump() + "\n";
}

void SheetWriter::write(Output& out, const std::string& folder, const std::string& baseName) const {
    Canvas sheet(width_, height_, out.scale());
    cairo_t* cr = sheet.cr();
    for (const Placed& p : frames_) {
        cairo_set_source_surface(cr, p.canvas->surface(), p.x, p.y);
        cairo_paint(cr);
    }
    out.png(sheet, folder, baseName + ".png");
    out.writeText(folder, baseName + ".json", sheetText(baseName + ".png"));
}

} // namespace resgen
