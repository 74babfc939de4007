// Sprite sheets as XML property lists (the desktop's form; the browser reads the JSON form).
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
    // A key with no element after it ends the loop with an empty node, which callers must test
    // for.
    for (n = n.next_sibling(); n && n.type() != pugi::node_element; n = n.next_sibling()) {
    }
    return n;
}

// The value element that follows <key>name</key> in a <dict>, or an empty node.
pugi::xml_node dictValue(pugi::xml_node dict, const char* name) {
    // An empty dict has no children in pugixml, so lookups can be chained and only the last result
    // tested. The first key of that name wins.
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
        if (std::strcmp(key.child_value(), name) == 0) return nextElement(key);
    }
    return {};
}

// A one-pass cursor over null-terminated text. Each helper skips blanks, then moves past its token
// only on a match, and parse stops at the first mismatch. Only the pointer is kept, so the text
// must outlive the parser.
class RectParser {
public:
    explicit RectParser(const char* text) : p_(text) {}
    // "{{x,y},{w,h}}", blanks allowed between the parts.
    bool parse(Rect& out) {
        float v[4];
        if (!sym('{') || !sym('{') || !num(v[0]) || !sym(',') || !num(v[1]) || !sym('}') || !sym(',') ||
            !sym('{') || !num(v[2]) || !sym(',') || !num(v[3]) || !sym('}') || !sym('}'))
            return false;
        // Only blanks may follow the last brace: "{{1,2},{3,4}} x" is refused. out is written
        // after this test, so a failed parse leaves it unchanged.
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
        // from_chars ignores the locale and stops after the number: from "12,5" it reads 12 and
        // leaves the comma for sym. It also accepts "inf" and "nan", hence the isfinite test.
        auto [ptr, ec] = std::from_chars(p_, end, out);
        if (ec != std::errc() || !std::isfinite(out)) return false;
        p_ = ptr;
        return true;
    }
    const char* p_;
};

} // namespace

// Falls back on the default name when the text is not XML or the metadata gives no non-empty
// string.
std::string SpriteFrameCache::pictureNameOf(const std::string& plistText, const std::string& plistName) {
    pugi::xml_document doc;
    if (doc.load_buffer(plistText.data(), plistText.size())) {
        pugi::xml_node meta = dictValue(doc.child("plist").child("dict"), "metadata");
        pugi::xml_node file = dictValue(meta, "textureFileName");
        // Tried only when the first key is absent; an empty or wrongly typed textureFileName leads
        // straight to the default name.
        if (!file) file = dictValue(meta, "realTextureFileName");
        if (file && std::strcmp(file.name(), "string") == 0 && *file.child_value() != '\0')
            return file.child_value();
    }
    return defaultPictureName(plistName);
}

// A broken document ends the load at once, whereas a faulty entry is only counted and skipped, so
// the other frames are still added when the result is false.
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
        // "textureRect" is read only when "frame" is absent, not when "frame" is malformed.
        pugi::xml_node rectNode = dictValue(entry, "frame");
        if (!rectNode) rectNode = dictValue(entry, "textureRect");
        Rect rect;
        if (!rectNode || std::strcmp(rectNode.name(), "string") != 0 || !RectParser(rectNode.child_value()).parse(rect)) {
            fault("frame \"" + name + "\" has no valid \"frame\" rectangle {{x,y},{w,h}}");
            continue;
        }
        // An absent key counts as not rotated; a value element of any name but "false" counts as
        // rotated.
        pugi::xml_node rotated = dictValue(entry, "rotated");
        addFrame(name, rect, rotated && std::strcmp(rotated.name(), "false") != 0, textureOrNull, fault);
    }
    return reportFaults(sourceName, faults, firstFault);
}

} // namespace kite
