/*
 * Wraps a LabelAtlas in a widget and copies the label's size after creation and after each new
 * text, so the touch area follows what is shown.
 */
#include "engine/ui/TextAtlas.h"

namespace kite::ui {

TextAtlas* TextAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                             const std::string& startChar) {
    return createAutoreleased<TextAtlas>([&](TextAtlas& t) {
        if (!t.init()) return false;
        const int first = startChar.empty() ? '0' : static_cast<unsigned char>(startChar[0]);
        LabelAtlas* label = LabelAtlas::create(text, charMapFile, itemWidth, itemHeight, first);
        // A widget handed out by create has a label, which setString and getString rely on.
        if (!label) return false;
        t.label_ = label;
        t.Node::addChild(label);
        t.setContentSize(label->getContentSize());
        return true;
    });
}

void TextAtlas::setString(const std::string& text) {
    label_->setString(text);
    setContentSize(label_->getContentSize());
}

const std::string& TextAtlas::getString() const { return label_->getString(); }

} // namespace kite::ui
