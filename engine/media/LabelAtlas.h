#pragma once
// A character-map label: glyphs of equal size in one picture for consecutive characters from
// startChar ('0'): glyph k shows the character startChar + k. Characters outside the map are
// skipped (drawn as blanks).
#include <string>
#include "engine/base/RefPtr.h"
#include "engine/media/Texture.h"
#include "engine/scene/Node.h"

namespace kite {

class LabelAtlas : public Node {
public:
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth,
                              int itemHeight, int startChar);
    const char* kindName() const override { return "LabelAtlas"; }
    bool initWithString(const std::string& text, const std::string& charMapFile, int itemWidth,
                        int itemHeight, int startChar);
    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void draw(Renderer& renderer, const Affine& world, float r, float g, float b, float a) override;

private:
    std::string text_;
    RefPtr<Texture> texture_;
    int itemW_ = 0, itemH_ = 0, startChar_ = '0';
};

} // namespace kite
