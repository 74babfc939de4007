#pragma once
// An atlas-number label widget (a character map, glyphs from startChar); anchor (0.5, 0.5).
#include <string>
#include "engine/media/LabelAtlas.h"
#include "engine/ui/Widget.h"

namespace kite::ui {

class TextAtlas : public Widget {
public:
    static TextAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth,
                             int itemHeight, const std::string& startChar = "0");
    const char* kindName() const override { return "TextAtlas"; }
    void setString(const std::string& text);
    const std::string& getString() const;
    LabelAtlas* label() const { return label_; }

private:
    LabelAtlas* label_ = nullptr;
};

} // namespace kite::ui
