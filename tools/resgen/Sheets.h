#pragma once
// Sprite sheets: frames packed into one PNG and described by a JSON file that the engine's
// sprite-frame cache reads: {"picture": "<baseName>.png", "frames": {"name": [x, y, w, h], ...}}.
#include <memory>
#include <string>
#include <vector>
#include "resgen/Canvas.h"
#include "resgen/Output.h"

namespace resgen {

class SheetWriter {
public:
    // Frames are laid out left to right in rows no wider than maxWidth, 2 px apart.
    explicit SheetWriter(int maxWidth) : maxWidth_(maxWidth) {}
    // Takes a drawn frame; the canvas must stay unchanged until write().
    void add(const std::string& frameName, std::unique_ptr<Canvas> frame);
    // Writes <baseName>.png and <baseName>.json into folder.
    void write(Output& out, const std::string& folder, const std::string& baseName) const;
    // The JSON text for the packed frames.
    std::string sheetText(const std::string& pictureFile) const;

private:
    struct Placed {
        std::string name;
        std::unique_ptr<Canvas> canvas;
        int x = 0, y = 0;
    };
    void relayout();
    int maxWidth_;
    std::vector<Placed> frames_;
    int width_ = 0, height_ = 0;
};

} // namespace resgen
