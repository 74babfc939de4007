#include "resgen/Sheets.h"

#include <algorithm>
#include <sstream>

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

std::string SheetWriter::plistText(const std::string& textureFile) const {
    std::ostringstream o;
    o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n<dict>\n  <key>frames</key>\n  <dict>\n";
    for (const Placed& p : frames_) {
        int w = p.canvas->width(), h = p.canvas->height();
        o << "    <key>" << p.name << "</key>\n    <dict>\n"
          << "      <key>frame</key>\n      <string>{{" << p.x << "," << p.y << "},{" << w << "," << h << "}}</string>\n"
          << "      <key>offset</key>\n      <string>{0,0}</string>\n"
          << "      <key>rotated</key>\n      <false/>\n"
          << "      <key>sourceColorRect</key>\n      <string>{{0,0},{" << w << "," << h << "}}</string>\n"
          << "      <key>sourceSize</key>\n      <string>{" << w << "," << h << "}</string>\n"
          << "    </dict>\n";
    }
    o << "  </dict>\n  <key>metadata</key>\n  <dict>\n"
      << "    <key>format</key>\n    <integer>2</integer>\n"
      << "    <key>size</key>\n    <string>{" << width_ << "," << height_ << "}</string>\n"
      << "    <key>textureFileName</key>\n    <string>" << textureFile << "</string>\n"
      << "  </dict>\n</dict>\n</plist>\n";
    return o.str();
}

void SheetWriter::write(Output& out, const std::string& folder, const std::string& baseName) const {
    Canvas sheet(width_, height_);
    cairo_t* cr = sheet.cr();
    for (const Placed& p : frames_) {
        cairo_set_source_surface(cr, p.canvas->surface(), p.x, p.y);
        cairo_paint(cr);
    }
    out.png(sheet, folder, baseName + ".png");
    out.writeText(folder, baseName + ".plist", plistText(baseName + ".png"));
}

} // namespace resgen
