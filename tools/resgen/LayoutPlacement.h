#pragma once
// How a layout node places its content in its parent, read the way the engine's loader reads
// it: the anchor (corner-anchored kinds default to 0, the others to the centre), the scale (one
// number or x and y) and the position. Header-only, so the layout checks read it the same way.
#include <nlohmann/json.hpp>
#include <string>

namespace resgen {

struct LayoutPlacement {
    double ax = 0, ay = 0;  // anchor, 0..1 of the content size
    double sx = 1, sy = 1;  // the node's own scale
    double px = 0, py = 0;  // position in the parent
};

inline LayoutPlacement readLayoutPlacement(const nlohmann::json& n) {
    LayoutPlacement p;
    const std::string type = n.value("type", "Node");
    const bool corner = type == "Node" || type == "Panel" || type == "ScrollView";
    p.ax = p.ay = corner ? 0 : 0.5;
    if (n.contains("anchor")) {
        p.ax = n["anchor"][0].get<double>();
        p.ay = n["anchor"][1].get<double>();
    }
    if (n.contains("scale")) {
        if (n["scale"].is_number()) p.sx = p.sy = n["scale"].get<double>();
        else {
            p.sx = n["scale"][0].get<double>();
            p.sy = n["scale"][1].get<double>();
        }
    }
    if (n.contains("position")) {
        p.px = n["position"][0].get<double>();
        p.py = n["position"][1].get<double>();
    }
    return p;
}

} // namespace resgen
