#pragma once
// Reads the frame names and rectangles of a generated sprite sheet (JSON).
#include <map>
#include <optional>
#include <nlohmann/json.hpp>
#include <string>
#include "ResourceFiles.h"

namespace restest {

struct FrameRect {
    int x = 0, y = 0, w = 0, h = 0;
};

struct Sheet {
    std::string texture;                      // "picture"
    std::map<std::string, FrameRect> frames;  // by frame name
};

inline std::optional<Sheet> loadSheet(const std::string& sheetName) {
    auto path = findResource(sheetName);
    if (!path) return std::nullopt;
    nlohmann::json doc = nlohmann::json::parse(readFile(*path), nullptr, false);
    if (!doc.is_object() || !doc.contains("frames") || !doc["frames"].is_object()) return std::nullopt;
    Sheet sheet;
    for (const auto& [name, r] : doc["frames"].items()) {
        if (!r.is_array() || r.size() != 4) continue;
        sheet.frames[name] = FrameRect{r[0].get<int>(), r[1].get<int>(), r[2].get<int>(), r[3].get<int>()};
    }
    if (doc.contains("picture") && doc["picture"].is_string()) sheet.texture = doc["picture"].get<std::string>();
    return sheet;
}

// The two sheets the game loads at launch.
inline const std::vector<std::string>& launchSheets() {
    static const std::vector<std::string> sheets{"skin_invi_deco.json", "skin.json"};
    return sheets;
}

} // namespace restest
