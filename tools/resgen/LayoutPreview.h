#pragma once
// Draws a layout file roughly as the engine shows it (pictures, panels, atlas labels, tints), so
// the contact sheet can show every screen assembled.
#include <functional>
#include <map>
#include <string>
#include "resgen/Canvas.h"

namespace resgen {

class LayoutPreview {
public:
    explicit LayoutPreview(std::string resRoot);
    ~LayoutPreview();
    LayoutPreview(const LayoutPreview&) = delete;
    LayoutPreview& operator=(const LayoutPreview&) = delete;

    // Draws <res>/ui/<layout> into cr (1024 x 576, y up as in the layout), offset by (ox, oy).
    // `show` names nodes to draw even though the file hides them; `skip` names subtrees left out.
    void draw(cairo_t* cr, const std::string& layout, double ox = 0, double oy = 0,
              const std::vector<std::string>& show = {}, const std::vector<std::string>& skip = {});
    // Picture by bare name (cached); null when missing.
    cairo_surface_t* picture(const std::string& name);
    // Called after a node named `name` is drawn, with its origin and scale in root space.
    using Hook = std::function<void(cairo_t*, double x0, double y0, double sx, double sy)>;
    void setHook(const std::string& name, Hook hook) { hooks_[name] = std::move(hook); }
    // Replaces a field of a node by name before drawing (e.g. another skin in a shop cell).
    void setOverride(const std::string& node, const std::string& field, const std::string& value) {
        overrides_[node][field] = value;
    }
    void clearOverrides() { overrides_.clear(); hooks_.clear(); }

    // Draws part of a picture into the root-space box (x0, y0) .. (x0 + w, y0 + h), tinted.
    static void blit(cairo_t* cr, cairo_surface_t* pic, double sx0, double sy0, double sw, double sh, double x0,
                     double y0, double w, double h, const Color& tint, double alpha);

private:
    std::string root_;
    std::map<std::string, cairo_surface_t*> pictures_;
    std::map<std::string, Hook> hooks_;
    std::map<std::string, std::map<std::string, std::string>> overrides_;
};

} // namespace resgen
