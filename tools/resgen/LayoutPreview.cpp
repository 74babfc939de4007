/*
 * Renders a JSON layout file by walking its node tree from the root, parents before children. Each
 * node's position, scale, tint and opacity are combined with its parent's into a Frame, and its
 * picture is drawn by blit, which also turns the layout's upward y into cairo's downward y.
 * Pictures are loaded once and kept for the object's lifetime. Overrides and hooks are looked up
 * by node name during the walk, so they must be set before draw is called.
 */
#include "resgen/LayoutPreview.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include "resgen/LayoutPlacement.h"

namespace resgen {

using nlohmann::json;

namespace {
constexpr double kScreenH = 576;
}

LayoutPreview::LayoutPreview(std::string resRoot) : root_(std::move(resRoot)) {}

LayoutPreview::~LayoutPreview() {
    // The cache owns the surfaces, so pointers returned by picture are borrowed. Missing pictures
    // are stored as null and skipped.
    for (auto& [n, s] : pictures_)
        if (s) cairo_surface_destroy(s);
}

cairo_surface_t* LayoutPreview::picture(const std::string& name) {
    auto it = pictures_.find(name);
    if (it != pictures_.end()) return it->second;
    cairo_surface_t* s = nullptr;
    for (const char* folder : {"image", "skin"}) {
        std::string p = root_ + "/" + folder + "/" + name;
        if (!std::filesystem::exists(p)) continue;
        s = cairo_image_surface_create_from_png(p.c_str());
        if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(s);
            s = nullptr;
        }
        // The first file found decides, image before skin: if it cannot be decoded the result is
        // null, without a look in the other folder. Failures are cached too.
        break;
    }
    pictures_[name] = s;
    return s;
}

void LayoutPreview::blit(cairo_t* cr, cairo_surface_t* pic, double sx0, double sy0, double sw, double sh, double x0,
                         double y0, double w, double h, const Color& tint, double alpha) {
    if (!pic || sw <= 0 || sh <= 0) return;
    cairo_save(cr);
    // Root space is y up; cairo is y down.
    cairo_rectangle(cr, x0, kScreenH - (y0 + h), w, h);
    cairo_clip(cr);
    cairo_translate(cr, x0, kScreenH - (y0 + h));
    cairo_scale(cr, w / sw, h / sh);
    // Tinting happens in a separate group, as multiplying directly on the target would also darken
    // what is already there.
    cairo_push_group(cr);
    cairo_set_source_surface(cr, pic, -sx0, -sy0);
    cairo_paint(cr);
    if (tint.r < 1 || tint.g < 1 || tint.b < 1) {
        cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
        cairo_set_source_rgb(cr, tint.r, tint.g, tint.b);
        // Masking with the picture's own alpha keeps the tint off its transparent areas.
        cairo_mask_surface(cr, pic, -sx0, -sy0);
    }
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

namespace {

// A node's lower left corner in root space, with the scale, tint and opacity gathered from the
// root down.
struct Frame {
    double x0, y0, sx, sy;
    Color tint;
    double alpha;
};

std::string readAll(const std::string& p) {
    std::ifstream f(p, std::ios::binary);
    if (!f) throw std::runtime_error("cannot read " + p);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

} // namespace

void LayoutPreview::draw(cairo_t* cr, const std::string& layout, double ox, double oy,
                         const std::vector<std::string>& show, const std::vector<std::string>& skip) {
    json doc = json::parse(readAll(root_ + "/ui/" + layout));
    auto has = [](const std::vector<std::string>& v, const std::string& n) { return std::find(v.begin(), v.end(), n) != v.end(); };

    std::function<void(const json&, const Frame&)> walk = [&](const json& n, const Frame& parent) {
        std::string name = n.value("name", "");
        if (has(skip, name)) return;
        // A hidden node takes its children with it: naming a child in show does not help if its
        // hidden parent is not named too. The skip list wins over show.
        if (!n.value("visible", true) && !has(show, name)) return;
        auto field = [&](const char* key) -> std::string {
            auto o = overrides_.find(name);
            if (o != overrides_.end() && o->second.count(key)) return o->second.at(key);
            return n.contains(key) && n[key].is_string() ? n[key].get<std::string>() : "";
        };
        std::string type = n.value("type", "Node");
        std::string pic = field(type == "Button" ? "normal" : type == "TextAtlas" ? "glyphs" : "image");
        cairo_surface_t* s = pic.empty() ? nullptr : picture(pic);
        double w = 0, h = 0, rx = 0, ry = 0;
        if (s) {
            w = cairo_image_surface_get_width(s);
            h = cairo_image_surface_get_height(s);
        }
        if (n.contains("rect")) {
            rx = n["rect"][0].get<double>();
            ry = n["rect"][1].get<double>();
            w = n["rect"][2].get<double>();
            h = n["rect"][3].get<double>();
            auto o = overrides_.find(name);
            if (o != overrides_.end() && o->second.count("rectY")) ry = std::stod(o->second.at("rectY"));
        }
        // The source size is fixed before "size" is read, so that field stretches the picture
        // rather than cropping it.
        double picW = w, picH = h;
        if (n.contains("size")) {
            w = n["size"][0].get<double>();
            h = n["size"][1].get<double>();
        }
        std::string text = field("text");
        if (type == "TextAtlas" && n.contains("glyphSize")) {
            picW = n["glyphSize"][0].get<double>();
            picH = n["glyphSize"][1].get<double>();
            // The width follows the text, replacing any "size": "120" with glyphs 20 wide gives
            // 60.
            w = picW * text.size();
            h = picH;
        }
        const LayoutPlacement at = readLayoutPlacement(n);
        Frame f;
        f.sx = parent.sx * at.sx;
        f.sy = parent.sy * at.sy;
        // The node's own scale affects its anchor offset but not its position. With parent scale 1
        // and origin 0, position 512, anchor 0.5, width 200 and scale 0.5, the left edge is 512 -
        // 50 = 462.
        f.x0 = parent.x0 + parent.sx * (at.px - at.ax * w * at.sx);
        f.y0 = parent.y0 + parent.sy * (at.py - at.ay * h * at.sy);
        f.tint = parent.tint;
        if (n.contains("color")) {
            f.tint.r *= n["color"][0].get<double>() / 255;
            f.tint.g *= n["color"][1].get<double>() / 255;
            f.tint.b *= n["color"][2].get<double>() / 255;
        }
        auto ov = overrides_.find(name);
        if (ov != overrides_.end() && ov->second.count("tint")) {
            unsigned rgb = std::stoul(ov->second.at("tint"), nullptr, 16);
            // Replaces the inherited tint as well as the node's own colour, and the children
            // inherit it. The text is read as a hexadecimal number.
            f.tint = Color::hex(rgb);
        }
        f.alpha = parent.alpha * n.value("opacity", 255) / 255.0;

        if (type == "Panel" && n.contains("background")) {
            auto b = n["background"];
            cairo_rectangle(cr, f.x0, kScreenH - (f.y0 + h * f.sy), w * f.sx, h * f.sy);
            cairo_set_source_rgba(cr, b[0].get<double>() / 255, b[1].get<double>() / 255, b[2].get<double>() / 255,
                                  b[3].get<double>() / 255 * f.alpha);
            cairo_fill(cr);
        }
        if (type == "TextAtlas" && s) {
            for (size_t i = 0; i < text.size(); ++i) {
                // The strip's columns must follow character order from '0': '7' takes the column
                // starting at 7 * picW.
                int g = text[i] - '0';
                blit(cr, s, g * picW, 0, picW, picH, f.x0 + i * picW * f.sx, f.y0, picW * f.sx, picH * f.sy, f.tint, f.alpha);
            }
        } else if (s) {
            blit(cr, s, rx, ry, picW, picH, f.x0, f.y0, w * f.sx, h * f.sy, f.tint, f.alpha);
        }
        // Hooks run before the children, which can therefore cover what a hook draws.
        if (auto hk = hooks_.find(name); hk != hooks_.end()) hk->second(cr, f.x0, f.y0, f.sx, f.sy);
        if (n.contains("children")) {
            // Children draw in z order, equal z in file order.
            std::vector<const json*> kids;
            for (const auto& c : n["children"]) kids.push_back(&c);
            std::stable_sort(kids.begin(), kids.end(), [](const json* a, const json* b) { return a->value("z", 0) < b->value("z", 0); });
            for (const json* c : kids) walk(*c, f);
        }
    };
    // The offset is in layout space, so a positive oy moves the screen up.
    walk(doc["root"], Frame{ox, oy, 1, 1, Color{1, 1, 1, 1}, 1});
}

} // namespace resgen
