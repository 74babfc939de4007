/*
 * Turns a JSON layout into a tree of nodes, or into one error that names the file, the node path
 * and the field. The text passes a nesting check and the parser, then the top-level fields are
 * checked and the root goes to a recursive builder. For each node the builder checks the field
 * names, creates the kind, applies the common fields, then those of widgets and scroll views, and
 * builds the children last. The first fault ends the work, so the caller gets a complete tree or
 * null.
 */
#include "engine/ui/LayoutLoader.h"
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include "engine/base/Log.h"
#include "engine/io/TextLimits.h"
#include "engine/base/RefPtr.h"
#include "engine/io/Resources.h"
#include "engine/media/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Panel.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextAtlas.h"

namespace kite::ui {
namespace {

using json = nlohmann::json;

// Deeper trees than this are certainly a broken file (and would strain the stack).
constexpr int kMaxDepth = 64;

// Accepted on each kind of node. A new field must be listed here or in the tables below as well as
// read by the builder, since build refuses names it does not find.
const std::set<std::string> kCommonFields = {"type", "name", "tag", "position", "anchor", "size", "scale",
                                             "rotation", "z", "visible", "color", "opacity", "children"};
const std::set<std::string> kWidgetFields = {"touch", "enabled", "bright", "swallow"};

// The fields a kind adds to the common ones; an unknown kind gets the empty set. Both are function
// statics, so the returned reference stays valid after the call.
const std::set<std::string>& kindFields(const std::string& type) {
    static const std::map<std::string, std::set<std::string>> fields = {
        {"Node", {}},
        {"Sprite", {"image", "frame", "rect", "flipX", "flipY"}},
        {"Panel", {"image", "background", "clip"}},
        {"Button", {"normal", "pressed", "disabled"}},
        {"ImageView", {"image", "rect", "adaptSize"}},
        {"TextAtlas", {"text", "glyphs", "glyphSize", "startChar"}},
        {"ScrollView", {"innerSize", "direction", "scrollBar"}},
    };
    static const std::set<std::string> none;
    auto it = fields.find(type);
    return it == fields.end() ? none : it->second;
}

// Anything but the two plain kinds counts as a widget, even an unknown type, which build refuses
// later. A new kind that is not a Widget must be added here, or its touch and enabled fields would
// pass the check and then be ignored by the cast in build.
bool isWidgetType(const std::string& type) { return type != "Node" && type != "Sprite"; }

// Reads one node object; every fault stops the build with the node path and the field.
class Builder {
public:
    Builder(std::string file, LayoutError& error) : file_(std::move(file)), error_(error) {}

    // Returns false so that a reader can record a fault and leave in one statement. A second call
    // would overwrite the first fault, so callers must stop at the first false.
    bool fail(const std::string& path, const std::string& field, const std::string& message) {
        error_ = LayoutError{file_, path, field, message};
        return false;
    }

    // Calls itself for the children, the root being depth 0. The RefPtr holds the node only during
    // the call; the result is a plain pointer that hands no ownership to the caller.
    Node* build(const json& j, const std::string& path, int depth) {
        if (depth > kMaxDepth) return failNode(path, "children", "nested deeper than 64 levels");
        if (!j.is_object()) return failNode(path, "", "expected a node object");
        for (const auto& item : j.items()) {
            const std::string& key = item.key();
            if (key.empty() || key[0] == '_') continue;  // notes for people
            // typeOf answers Node when the type is missing or not a string, so such a node passes
            // here with common fields only; an image field on it is reported before the type is.
            if (!kCommonFields.count(key) && !kindFields(typeOf(j)).count(key) &&
                !(isWidgetType(typeOf(j)) && kWidgetFields.count(key)))
                return failNode(path, key, "unknown field for this type");
        }
        const json* type = find(j, "type");
        if (!type) return failNode(path, "type", "missing");
        if (!type->is_string()) return failNode(path, "type", "expected a string");
        const std::string kind = type->get<std::string>();

        RefPtr<Node> node;
        if (kind == "Node") {
            node = Node::create();
        } else if (kind == "Sprite") {
            node = makeSprite(j, path);
        } else if (kind == "Panel") {
            node = makePanel(j, path);
        } else if (kind == "Button") {
            node = makeButton(j, path);
        } else if (kind == "ImageView") {
            node = makeImageView(j, path);
        } else if (kind == "TextAtlas") {
            node = makeTextAtlas(j, path);
        } else if (kind == "ScrollView") {
            node = makeScrollView(j, path);
        } else {
            return failNode(path, "type", "unknown type \"" + kind + "\"");
        }
        if (!node || !ok_) return nullptr;
        // The order matters: scrollFields may fall back on the content size that common sets from
        // the size field, and a size given in the layout replaces the one an ImageView took from
        // its picture.
        if (!common(j, *node, path)) return nullptr;
        if (auto* widget = dynamic_cast<Widget*>(node.get()); widget && !widgetFields(j, *widget, path)) return nullptr;
        if (auto* scroll = dynamic_cast<ScrollView*>(node.get()); scroll && !scrollFields(j, *scroll, path))
            return nullptr;

        if (const json* children = find(j, "children")) {
            if (!children->is_array()) return failNode(path, "children", "expected an array of nodes");
            for (size_t i = 0; i < children->size(); ++i) {
                const json& c = (*children)[i];
                // An unnamed child goes by its index from 0, a named one by its name: the third
                // child of root is root/[2], or root/title when named title. Names need not be
                // unique, so two siblings can share a path.
                std::string segment = "[" + std::to_string(i) + "]";
                if (c.is_object()) {
                    if (const json* n = find(c, "name"); n && n->is_string() && !n->get<std::string>().empty())
                        segment = n->get<std::string>();
                }
                Node* child = build(c, path + "/" + segment, depth + 1);
                // The child's build has already recorded the fault with its own longer path, so
                // nothing is written here. Null passes up through each parent and the whole tree
                // is given up.
                if (!child) return nullptr;
                node->addChild(child);
            }
        }
        return node.get();
    }

private:
    Node* failNode(const std::string& path, const std::string& field, const std::string& message) {
        fail(path, field, message);
        ok_ = false;
        return nullptr;
    }

    static std::string typeOf(const json& j) {
        const json* t = find(j, "type");
        return t && t->is_string() ? t->get<std::string>() : "Node";
    }

    static const json* find(const json& j, const char* key) {
        auto it = j.find(key);
        return it == j.end() ? nullptr : &*it;
    }

    // --- typed field readers: false (and the error set) when present but wrong.
    bool number(const json& v, double& out) {
        // out is written before the range test, so use it only after true. The limit accepts 1e9
        // itself and refuses 1e10, which keeps the later casts well inside the range of a float.
        if (!v.is_number()) return false;
        out = v.get<double>();
        return std::isfinite(out) && std::fabs(out) <= 1e9;
    }

    // The parser stores 7 as unsigned and -7 as signed, so each needs its own comparison. A tag of
    // 3000000000 is unsigned and above 2147483647, so it is refused before the cast could change
    // it; 7.0 is refused as a floating number. Both limits must fit an int, and hi must not be
    // negative because it is cast to unsigned.
    bool integer(const json& v, int64_t lo, int64_t hi, int& out) {
        if (!v.is_number_integer()) return false;
        if (v.is_number_unsigned()) {
            const uint64_t u = v.get<uint64_t>();
            if (u > static_cast<uint64_t>(hi) || (lo > 0 && u < static_cast<uint64_t>(lo))) return false;
            out = static_cast<int>(u);
            return true;
        }
        const int64_t s = v.get<int64_t>();
        if (s < lo || s > hi) return false;
        out = static_cast<int>(s);
        return true;
    }

    // A missing key returns true with present false and out untouched; a wrong value returns false
    // with the error recorded. The other readers that take present keep the same rule. The length
    // is tested before the elements, so a short array is not read past its end.
    bool readPair(const json& j, const char* key, const std::string& path, Vec2& out, bool& present,
                  bool nonNegative, const char* shape) {
        present = false;
        const json* v = find(j, key);
        if (!v) return true;
        double a = 0, b = 0;
        if (!v->is_array() || v->size() != 2 || !number((*v)[0], a) || !number((*v)[1], b) ||
            (nonNegative && (a < 0 || b < 0)))
            return fail(path, key, std::string("expected ") + shape);
        out = Vec2(static_cast<float>(a), static_cast<float>(b));
        present = true;
        return true;
    }

    // A missing key leaves out as it was, so whatever the caller put there beforehand is the
    // default.
    bool readBool(const json& j, const char* key, const std::string& path, bool& out) {
        const json* v = find(j, key);
        if (!v) return true;
        if (!v->is_boolean()) return fail(path, key, "expected true or false");
        out = v->get<bool>();
        return true;
    }

    bool readString(const json& j, const char* key, const std::string& path, std::string& out, bool& present) {
        present = false;
        const json* v = find(j, key);
        if (!v) return true;
        if (!v->is_string()) return fail(path, key, "expected a string");
        out = v->get<std::string>();
        present = true;
        return true;
    }

    bool readRect(const json& j, const char* key, const std::string& path, Rect& out, bool& present) {
        present = false;
        const json* v = find(j, key);
        if (!v) return true;
        double x = 0, y = 0, w = 0, h = 0;
        if (!v->is_array() || v->size() != 4 || !number((*v)[0], x) || !number((*v)[1], y) ||
            !number((*v)[2], w) || !number((*v)[3], h) || x < 0 || y < 0 || w <= 0 || h <= 0)
            return fail(path, key, "expected [x, y, w, h] with a positive size");
        out = Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
        present = true;
        return true;
    }

    bool readColor(const json& j, const char* key, const std::string& path, size_t channels, Color4B& out,
                   bool& present) {
        present = false;
        const json* v = find(j, key);
        if (!v) return true;
        // With three channels the fourth entry keeps its 255, so the colour is opaque. channels
        // must not exceed 4, the length of this array.
        int c[4] = {255, 255, 255, 255};
        bool good = v->is_array() && v->size() == channels;
        for (size_t i = 0; good && i < channels; ++i) good = integer((*v)[i], 0, 255, c[i]);
        if (!good)
            return fail(path, key, channels == 3 ? "expected [r, g, b], each 0..255" : "expected [r, g, b, a], each 0..255");
        out = Color4B{static_cast<uint8_t>(c[0]), static_cast<uint8_t>(c[1]), static_cast<uint8_t>(c[2]),
                      static_cast<uint8_t>(c[3])};
        present = true;
        return true;
    }

    // --- kinds
    Node* makeSprite(const json& j, const std::string& path) {
        std::string image, frame;
        bool hasImage = false, hasFrame = false, hasRect = false;
        Rect rect;
        if (!readString(j, "image", path, image, hasImage) || !readString(j, "frame", path, frame, hasFrame) ||
            !readRect(j, "rect", path, rect, hasRect))
            return stop();
        if (hasImage && hasFrame) return failNode(path, "frame", "give either \"image\" or \"frame\", not both");
        if (hasRect && !hasImage) return failNode(path, "rect", "needs \"image\"");
        Sprite* sprite = nullptr;
        // hasRect is tested before hasImage because a rect always comes with an image here; the
        // other way round, the whole picture would be shown and the rect lost.
        if (hasFrame)
            sprite = Sprite::createWithSpriteFrameName(frame);
        else if (hasRect)
            sprite = Sprite::create(image, rect);
        else if (hasImage)
            sprite = Sprite::create(image);
        else
            sprite = Sprite::create();
        if (!sprite) return failNode(path, "", "cannot be created");
        bool flipX = false, flipY = false;
        if (!readBool(j, "flipX", path, flipX) || !readBool(j, "flipY", path, flipY)) return stop();
        sprite->setFlippedX(flipX);
        sprite->setFlippedY(flipY);
        return sprite;
    }

    Node* makePanel(const json& j, const std::string& path) {
        Panel* panel = Panel::create();
        if (!panel) return failNode(path, "", "cannot be created");
        std::string image;
        bool hasImage = false, hasBg = false, clip = false;
        Color4B bg;
        if (!readString(j, "image", path, image, hasImage) || !readColor(j, "background", path, 4, bg, hasBg) ||
            !readBool(j, "clip", path, clip))
            return stop();
        if (hasImage) panel->setBackGroundImage(image);
        if (hasBg) panel->setBackGroundColor(bg);
        // Set even when the field is missing, so a panel from a layout clips only when clip is
        // true.
        panel->setClippingEnabled(clip);
        return panel;
    }

    Node* makeButton(const json& j, const std::string& path) {
        std::string normal, pressed, disabled;
        bool present = false;
        if (!readString(j, "normal", path, normal, present) || !readString(j, "pressed", path, pressed, present) ||
            !readString(j, "disabled", path, disabled, present))
            return stop();
        Button* button = Button::create(normal, pressed, disabled);
        if (!button) return failNode(path, "", "cannot be created");
        return button;
    }

    Node* makeImageView(const json& j, const std::string& path) {
        std::string image;
        bool hasImage = false, hasRect = false, adapt = false;
        Rect rect;
        if (!readString(j, "image", path, image, hasImage) || !readRect(j, "rect", path, rect, hasRect) ||
            !readBool(j, "adaptSize", path, adapt))
            return stop();
        if (hasRect && !hasImage) return failNode(path, "rect", "needs \"image\"");
        ImageView* view = ImageView::create();
        if (!view) return failNode(path, "", "cannot be created");
        // Set before the picture is loaded, so that the load itself gives the view the picture's
        // size. With no texture yet, this call changes only the flag.
        view->ignoreContentAdaptWithSize(adapt);
        if (hasRect)
            view->loadTextureRect(image, rect);
        else if (hasImage)
            view->loadTexture(image);
        return view;
    }

    Node* makeTextAtlas(const json& j, const std::string& path) {
        std::string text, glyphs, startChar = "0";
        bool present = false, hasGlyphs = false;
        if (!readString(j, "text", path, text, present) || !readString(j, "glyphs", path, glyphs, hasGlyphs) ||
            !readString(j, "startChar", path, startChar, present))
            return stop();
        if (!hasGlyphs) return failNode(path, "glyphs", "missing (the glyph picture)");
        // size counts bytes, so a character outside ASCII, which takes two or more bytes in UTF-8,
        // is refused. A missing field keeps the 0 set above.
        if (startChar.size() != 1) return failNode(path, "startChar", "expected one character");
        const json* size = find(j, "glyphSize");
        int gw = 0, gh = 0;
        if (!size || !size->is_array() || size->size() != 2 || !integer((*size)[0], 1, 4096, gw) ||
            !integer((*size)[1], 1, 4096, gh))
            return failNode(path, "glyphSize", "expected [w, h], whole numbers 1..4096");
        TextAtlas* atlas = TextAtlas::create(text, glyphs, gw, gh, startChar);
        if (!atlas) return failNode(path, "", "cannot be created");
        return atlas;
    }

    // Reads no fields: the inner size may depend on the content size, which common sets later, so
    // they are left to scrollFields.
    Node* makeScrollView(const json&, const std::string& path) {
        ScrollView* view = ScrollView::create();
        if (!view) return failNode(path, "", "cannot be created");
        return view;
    }

    Node* stop() {
        ok_ = false;
        return nullptr;
    }

    // Missing fields leave the node as it was created, except name and visible, which are always
    // written: as empty and as true.
    bool common(const json& j, Node& node, const std::string& path) {
        std::string name;
        bool present = false;
        if (!readString(j, "name", path, name, present)) return false;
        node.setName(name);
        if (const json* v = find(j, "tag")) {
            int tag = 0;
            if (!integer(*v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), tag))
                return fail(path, "tag", "expected a whole number");
            node.setTag(tag);
        }
        Vec2 p;
        if (!readPair(j, "position", path, p, present, false, "[x, y]")) return false;
        if (present) node.setPosition(p);
        if (!readPair(j, "anchor", path, p, present, false, "[ax, ay]")) return false;
        if (present) node.setAnchorPoint(p);
        if (!readPair(j, "size", path, p, present, true, "[w, h], not negative")) return false;
        if (present) node.setContentSize(Size(p.x, p.y));
        if (const json* v = find(j, "scale")) {
            double s = 0;
            // A lone number scales both axes, so 2 doubles width and height, while [2, 1] doubles
            // only the width. number records no error, so a failed first try leaves none behind,
            // and the pair's message names both forms.
            if (number(*v, s)) {
                node.setScale(static_cast<float>(s));
            } else if (!readPair(j, "scale", path, p, present, false, "a number or [sx, sy]")) {
                return false;
            } else {
                node.setScale(p.x, p.y);
            }
        }
        if (const json* v = find(j, "rotation")) {
            double r = 0;
            if (!number(*v, r)) return fail(path, "rotation", "expected a number (degrees)");
            node.setRotation(static_cast<float>(r));
        }
        if (const json* v = find(j, "z")) {
            int z = 0;
            if (!integer(*v, -1000000, 1000000, z)) return fail(path, "z", "expected a whole number");
            node.setLocalZOrder(z);
        }
        bool visible = true;
        if (!readBool(j, "visible", path, visible)) return false;
        node.setVisible(visible);
        Color4B c;
        if (!readColor(j, "color", path, 3, c, present)) return false;
        if (present) node.setColor(Color3B(c.r, c.g, c.b));
        if (const json* v = find(j, "opacity")) {
            int o = 0;
            if (!integer(*v, 0, 255, o)) return fail(path, "opacity", "expected a whole number 0..255");
            node.setOpacity(static_cast<uint8_t>(o));
        }
        return true;
    }

    bool widgetFields(const json& j, Widget& w, const std::string& path) {
        // Starts from the widget's present state, so a missing field writes back what its kind had
        // set up.
        bool touch = w.isTouchEnabled(), enabled = w.isEnabled(), bright = w.isBright(), swallow = w.isSwallowingTouches();
        if (!readBool(j, "touch", path, touch) || !readBool(j, "enabled", path, enabled) ||
            !readBool(j, "bright", path, bright) || !readBool(j, "swallow", path, swallow))
            return false;
        w.setTouchEnabled(touch);
        w.setEnabled(enabled);
        w.setBright(bright);
        w.setSwallowTouches(swallow);
        return true;
    }

    bool scrollFields(const json& j, ScrollView& view, const std::string& path) {
        std::string direction;
        bool present = false;
        if (!readString(j, "direction", path, direction, present)) return false;
        if (present) {
            if (direction == "horizontal")
                view.setDirection(ScrollDirection::Horizontal);
            else if (direction == "vertical")
                view.setDirection(ScrollDirection::Vertical);
            else
                return fail(path, "direction", "expected \"horizontal\" or \"vertical\"");
        }
        bool bar = true;
        if (!readBool(j, "scrollBar", path, bar)) return false;
        view.setScrollBarEnabled(bar);
        Vec2 inner;
        if (!readPair(j, "innerSize", path, inner, present, true, "[w, h], not negative")) return false;
        // Without innerSize the inner area equals the view: a 300 by 200 view gets 300 by 200 and
        // has nothing to scroll. The jumps follow once direction and inner size are both set.
        view.setInnerContainerSize(present ? Size(inner.x, inner.y) : view.getContentSize());
        view.jumpToLeft();
        if (view.getDirection() == ScrollDirection::Vertical) view.jumpToTop();
        return true;
    }

    std::string file_;
    LayoutError& error_;
    bool ok_ = true;
};

} // namespace

// Empty parts are left out: a bad tag reads layout menu.json: root/[2]: field "tag": expected a
// whole number, while a missing file gives just layout menu.json: file not found.
std::string LayoutError::toString() const {
    std::string s = "layout " + file + ": ";
    if (!nodePath.empty()) s += nodePath + ": ";
    if (!field.empty()) s += "field \"" + field + "\": ";
    return s + message;
}

Node* LayoutLoader::load(const std::string& name) {
    std::optional<std::string> text = Resources::instance().readText(name);
    LayoutError error;
    Node* root = nullptr;
    if (!text)
        error = LayoutError{name, "", "", "file not found"};
    else
        root = loadFromText(*text, name, &error);
    if (!root) logLine("layout", error.toString(), LogLevel::Warning);
    return root;
}

// Logs nothing itself; load does that. errorOut may be null. The error is reset first, so after
// success it holds the file name and an empty message.
Node* LayoutLoader::loadFromText(const std::string& text, const std::string& fileName, LayoutError* errorOut) {
    LayoutError local;
    LayoutError& error = errorOut ? *errorOut : local;
    error = LayoutError{fileName, "", "", ""};
    json doc;
    // Checked on the raw text, before the parser runs. A level of nodes takes two levels of JSON,
    // the object and its children array, so this limit and kMaxDepth count different things.
    if (!jsonNestingWithin(text, kMaxJsonNesting)) {
        error.message = "nested deeper than " + std::to_string(kMaxJsonNesting) + " levels";
        return nullptr;
    }
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        // parse_error derives from json::exception, so it must be caught first, or the general
        // handler would take it and this message with the byte position would not be used.
        error.message = "not JSON (byte " + std::to_string(e.byte) + ")";
        return nullptr;
    } catch (const json::exception& e) {
        // Numbers too large for a double and the like.
        error.message = std::string("not usable JSON (") + e.what() + ")";
        return nullptr;
    }
    if (!doc.is_object()) {
        error.message = "expected a JSON object at the top";
        return nullptr;
    }
    for (const auto& item : doc.items()) {
        const std::string& key = item.key();
        if (key != "format" && key != "version" && key != "root" && !key.empty() && key[0] != '_') {
            error.field = key;
            error.message = "unknown field at the top";
            return nullptr;
        }
    }
    if (auto it = doc.find("format"); it != doc.end() && !(it->is_string() && it->get<std::string>() == "kite-layout")) {
        error.field = "format";
        error.message = "expected \"kite-layout\"";
        return nullptr;
    }
    // Like format, version may be missing, but a wrong one is refused; 1.0 and "1" fail too, as
    // neither is parsed as an integer.
    if (auto it = doc.find("version"); it != doc.end() && !(it->is_number_integer() && it->get<int64_t>() == 1)) {
        error.field = "version";
        error.message = "expected 1";
        return nullptr;
    }
    auto root = doc.find("root");
    if (root == doc.end()) {
        error.field = "root";
        error.message = "missing";
        return nullptr;
    }
    // Named by the same rule as children, with root in place of an index. A root that is not an
    // object keeps this name, and build reports it.
    std::string segment = "root";
    if (root->is_object()) {
        if (auto n = root->find("name"); n != root->end() && n->is_string() && !n->get<std::string>().empty())
            segment = n->get<std::string>();
    }
    Builder builder(fileName, error);
    return builder.build(*root, segment, 0);
}

} // namespace kite::ui
