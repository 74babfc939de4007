#pragma once
// Reads the frame names and rectangles of a generated sprite sheet (.plist) with pugixml.
#include <map>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include "ResourceFiles.h"

namespace restest {

struct FrameRect {
    int x = 0, y = 0, w = 0, h = 0;
};

struct Sheet {
    std::string texture;                      // metadata textureFileName
    std::map<std::string, FrameRect> frames;  // by frame name
};

inline std::optional<FrameRect> parseRect(const std::string& s) {
    FrameRect r;
    if (std::sscanf(s.c_str(), "{{%d,%d},{%d,%d}}", &r.x, &r.y, &r.w, &r.h) != 4) return std::nullopt;
    return r;
}

// The value element that follows <key>name</key> in a <dict>.
inline pugi::xml_node dictValue(pugi::xml_node dict, const std::string& key) {
    for (pugi::xml_node k = dict.child("key"); k; k = k.next_sibling("key"))
        if (k.text().as_string() == key) return k.next_sibling();
    return {};
}

inline std::optional<Sheet> loadSheet(const std::string& plistName) {
    auto path = findResource(plistName);
    if (!path) return std::nullopt;
    pugi::xml_document doc;
    if (!doc.load_file(path->c_str())) return std::nullopt;
    pugi::xml_node top = doc.child("plist").child("dict");
    Sheet sheet;
    pugi::xml_node frames = dictValue(top, "frames");
    for (pugi::xml_node k = frames.child("key"); k; k = k.next_sibling("key")) {
        pugi::xml_node body = k.next_sibling("dict");
        auto rect = parseRect(dictValue(body, "frame").text().as_string());
        if (rect) sheet.frames[k.text().as_string()] = *rect;
    }
    sheet.texture = dictValue(dictValue(top, "metadata"), "textureFileName").text().as_string();
    return sheet;
}

// The two sheets the game loads at launch.
inline const std::vector<std::string>& launchSheets() {
    static const std::vector<std::string> sheets{"skin_invi_deco.plist", "skin.plist"};
    return sheets;
}

} // namespace restest
