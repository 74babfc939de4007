#include "engine/media/SpriteFrameCache.h"
#include <charconv>
#include <cmath>
#include <cstring>
#include <pugixml.hpp>
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/io/Resources.h"
#include "engine/media/TextureCache.h"

namespace kite {
namespace {

// Element children only (plists interleave whitespace and comments).
pugi::xml_node nextElement(pugi::xml_node n) {
    for (n = n.next_sibling(); n && n.type() != pugi::node_element; n = n.next_sibling()) {
    }
    return n;
}

// The value element that follows <key>name</key> in a <dict>, or an empty node.
pugi::xml_node dictValue(pugi::xml_node dict, const char* name) {
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
        if (std::strcmp(key.child_value(), name) == 0) return nextElement(key);
    }
    return {};
}

class RectParser {
public:
    explicit RectParser(const char* text) : p_(text) {}
    // "{{x,y},{w,h}}", blanks allowed between the parts.
    bool parse(Rect& out) {
        float v[4];
        if (!sym('{') || !sym('{') || !num(v[0]) || !sym(',') || !num(v[1]) || !sym('}') || !sym(',') ||
            !sym('{') || !num(v[2]) || !sym(',') || !num(v[3]) || !sym('}') || !sym('}'))
            return false;
        skip();
        if (*p_ != '\0') return false;
        out = Rect(v[0], v[1], v[2], v[3]);
        return true;
    }

private:
    void skip() {
        while (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r') ++p_;
    }
    bool sym(char c) {
        skip();
        if (*p_ != c) return false;
        ++p_;
        return true;
    }
    bool num(float& out) {
        skip();
        const char* end = p_ + std::strlen(p_);
        auto [ptr, ec] = std::from_chars(p_, end, out);
        if (ec != std::errc() || !std::isfinite(out)) return false;
        p_ = ptr;
        return true;
    }
    const char* p_;
};

std::string defaultPictureName(const std::string& plistName) {
    const size_t dot = plistName.rfind('.');
    return (dot == std::string::npos ? plistName : plistName.substr(0, dot)) + ".png";
}

} // namespace

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistName) {
    std::optional<std::string> text = Resources::instance().readText(plistName);
    if (!text) {
        logWarning("media", "sprite sheet \"%s\" cannot be loaded: not found", plistName.c_str());
        return false;
    }
    pugi::xml_document doc;
    std::string pictureName = defaultPictureName(plistName);
    if (doc.load_buffer(text->data(), text->size())) {
        pugi::xml_node meta = dictValue(doc.child("plist").child("dict"), "metadata");
        pugi::xml_node file = dictValue(meta, "textureFileName");
        if (!file) file = dictValue(meta, "realTextureFileName");
        if (file && std::strcmp(file.name(), "string") == 0 && *file.child_value() != '\0')
            pictureName = file.child_value();
    }
    Texture* texture = Director::getInstance()->getTextureCache().addImage(pictureName);
    if (!texture) {
        logWarning("media", "sprite sheet \"%s\": its picture \"%s\" cannot be loaded", plistName.c_str(),
             pictureName.c_str());
        return false;
    }
    return addSpriteFramesFromText(*text, plistName, texture);
}

bool SpriteFrameCache::addSpriteFramesFromText(const std::string& plistText, const std::string& sourceName,
                                               Texture* textureOrNull) {
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(plistText.data(), plistText.size());
    if (!parsed) {
        logWarning("media", "sprite sheet \"%s\": not XML (%s at byte %td)", sourceName.c_str(), parsed.description(),
             parsed.offset);
        return false;
    }
    pugi::xml_node frames = dictValue(doc.child("plist").child("dict"), "frames");
    if (!frames || std::strcmp(frames.name(), "dict") != 0) {
        logWarning("media", "sprite sheet \"%s\": no \"frames\" dictionary", sourceName.c_str());
        return false;
    }
    std::string firstFault;
    int faults = 0;
    auto fault = [&](const std::string& what) {
        if (faults++ == 0) firstFault = what;
    };
    for (pugi::xml_node key = frames.child("key"); key; key = key.next_sibling("key")) {
        const std::string name = key.child_value();
        pugi::xml_node entry = nextElement(key);
        if (name.empty()) {
            fault("a frame without a name");
            continue;
        }
        if (!entry || std::strcmp(entry.name(), "dict") != 0) {
            fault("frame \"" + name + "\" is not a dictionary");
            continue;
        }
        pugi::xml_node rectNode = dictValue(entry, "frame");
        if (!rectNode) rectNode = dictValue(entry, "textureRect");
        Rect rect;
        if (!rectNode || std::strcmp(rectNode.name(), "string") != 0 || !RectParser(rectNode.child_value()).parse(rect)) {
            fault("frame \"" + name + "\" has no valid \"frame\" rectangle {{x,y},{w,h}}");
            continue;
        }
        if (rect.origin.x < 0 || rect.origin.y < 0 || rect.size.width <= 0 || rect.size.height <= 0) {
            fault("frame \"" + name + "\" has an empty or negative rectangle");
            continue;
        }
        if (textureOrNull && (rect.maxX() > static_cast<float>(textureOrNull->pixelsWide()) ||
                              rect.maxY() > static_cast<float>(textureOrNull->pixelsHigh()))) {
            fault("frame \"" + name + "\" lies outside the sheet picture");
            continue;
        }
        pugi::xml_node rotated = dictValue(entry, "rotated");
        if (rotated && std::strcmp(rotated.name(), "false") != 0) {
            fault("frame \"" + name + "\" is rotated (not supported)");
            continue;
        }
        SpriteFrame* frame = SpriteFrame::create(textureOrNull, rect, name);
        if (!frame) {
            fault("out of memory");
            continue;
        }
        frames_[name] = frame;
        missing_.erase(name);
    }
    if (faults > 0) {
        logWarning("media", "sprite sheet \"%s\": %s (%d bad frame%s skipped)", sourceName.c_str(), firstFault.c_str(),
             faults, faults == 1 ? "" : "s");
        return false;
    }
    return true;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.get();
}

SpriteFrame* SpriteFrameCache::findOrReport(const std::string& name) {
    SpriteFrame* frame = getSpriteFrameByName(name);
    if (!frame && missing_.insert(name).second) logWarning("media", "sprite frame \"%s\" not found", name.c_str());
    return frame;
}

} // namespace kite
