#pragma once
// Helpers of the resource checks: where the generated files are, PNG sizes, layout JSON.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>
#include "support/GameTestEnvironment.h"

namespace restest {

// The game's search folders, the same list every game test uses.
inline const std::vector<std::string>& searchFolders() { return gametest::resourceFolders(); }

inline std::filesystem::path resourceRoot() { return BREVON_RESOURCE_DIR; }

// Full path of a bare resource name through the search folders, in the game's order.
inline std::optional<std::filesystem::path> findResource(const std::string& name) {
    for (const auto& folder : searchFolders()) {
        std::filesystem::path p = resourceRoot() / folder / name;
        if (std::filesystem::is_regular_file(p)) return p;
    }
    return std::nullopt;
}

inline std::string readFile(const std::filesystem::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

struct PngSize {
    int w = 0, h = 0;
};

// Width and height from the IHDR chunk; nullopt when the file is not a PNG.
inline std::optional<PngSize> pngSize(const std::filesystem::path& p) {
    std::string d = readFile(p);
    static const char sig[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    if (d.size() < 24 || d.compare(0, 8, std::string(sig, 8)) != 0 || d.compare(12, 4, "IHDR") != 0) return std::nullopt;
    auto be32 = [&](size_t o) {
        return static_cast<int>((uint32_t(uint8_t(d[o])) << 24) | (uint32_t(uint8_t(d[o + 1])) << 16) |
                                (uint32_t(uint8_t(d[o + 2])) << 8) | uint32_t(uint8_t(d[o + 3])));
    };
    return PngSize{be32(16), be32(20)};
}

inline const std::vector<std::string>& layoutNames() {
    static const std::vector<std::string> names{"MainLayer.csb", "GameLayer.csb", "ShopLayer.csb",
                                                "ShopItemNode.csb", "InfoLayer.csb", "HelpLayer.csb",
                                                "OptionsLayer.csb"};
    return names;
}

inline nlohmann::json loadLayoutJson(const std::string& name) {
    return nlohmann::json::parse(readFile(resourceRoot() / "ui" / name));
}

// Calls fn(node, parent) for every node of a layout tree in pre-order (parent null at the root).
template <typename Fn>
void forEachNode(const nlohmann::json& node, const nlohmann::json* parent, Fn&& fn) {
    fn(node, parent);
    if (node.contains("children"))
        for (const auto& c : node["children"]) forEachNode(c, &node, fn);
}

} // namespace restest
