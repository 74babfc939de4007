// Every layout holds the nodes its screen looks up, with the kind, the place in the tree and
// the first visibility the screen relies on; the geometry the screens assume holds too.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include "ResourceFiles.h"
#include "engine/app/Director.h"
#include "engine/io/Resources.h"
#include "engine/scene/Node.h"
#include "engine/ui/LayoutLoader.h"
#include "tools/resgen/LayoutPlacement.h"

using nlohmann::json;
using namespace restest;

namespace {

// parent: "" anywhere; "@root" a direct child of the layout root; "name" a direct child of that
// node; "~name" anywhere under that node.
enum Vis { Any, Hidden, Shown };
// Nodes of one layout that share a kind (nullptr: any kind), a place and a first visibility.
struct ExpectGroup {
    const char* kind;
    const char* parent;
    // Hidden is judged by the node's own flag alone, Shown by the node and all its ancestors.
    Vis visible;
    std::vector<const char*> names;
};
struct LayoutExpect {
    const char* layout;
    std::vector<ExpectGroup> groups;
};

// Nodes inside a panel that starts hidden cannot be listed as Shown, because that asks for the
// whole chain to be visible: the buttons under img_end and img_pause are Any. A node added to a
// screen's lookups needs its name here to be checked by both the JSON test and the loader test.
const LayoutExpect kExpectedByLayout[] = {
    // Match screen.
    {"GameLayer.csb",
     {
         {"Panel", "@root", Shown, {"panel_game"}},
         {"Panel", "@root", Hidden, {"panel_pause"}},
         {"Panel", "panel_pause", Hidden, {"img_end", "img_pause"}},
         {"Panel", "panel_game", Any, {"panel_joystick", "panel_play"}},
         {"Panel", "~panel_game", Any, {"panel_rank_name", "panel_rank_player"}},
         {"Button", "~panel_game", Shown, {
              "btn_wudi", "btn_chengzhang", "btn_release", "btn_addSpeed", "btn_spitbody", "btn_set"}},
         {"TextAtlas", "~panel_game", Any, {
              "atlasLabel_wudi_num", "atlasLabel_chengzhang_num", "atlasLabel_score", "atlasLabel_rank"}},
         {"TextAtlas", "~img_end", Any, {
              "atlasLabel_killNum", "atlasLabel_coinNum", "atlasLabel_bestScore", "atlasLabel_Time"}},
         {"ImageView", "~img_end", Any, {"img_title"}},
         {"Button", "~img_end", Any, {"btn_end_replay", "btn_end_back"}},
         {"Button", "~img_pause", Any, {"btn_pause_continue", "btn_pause_replay", "btn_pause_back"}},
     }},
    // Main menu and settings.
    {"MainLayer.csb",
     {
         {nullptr, "", Hidden, {"panel_set"}},
         {nullptr, "panel_set", Any, {"img_set"}},
         {"Sprite", "", Any, {"img_name"}},
         {"ImageView", "~img_set", Any, {"img_music_selected", "img_effect_selected"}},
         {"Button", "", Shown, {
              "btn_set", "btn_help", "btn_statistics", "btn_start", "btn_main_close", "btn_shop", "btn_change"}},
         {"Button", "~img_set", Any, {
              "btn_music_open", "btn_music_close", "btn_effect_open", "btn_effect_close", "btn_set_close",
              "btn_options"}},
     }},
    // Skin shop.
    {"ShopLayer.csb",
     {
         {"ScrollView", "", Shown, {"scrollView_shopItem"}},
         {"Button", "", Shown, {"btn_close", "btn_buy", "btn_use"}},
         {"TextAtlas", "", Any, {"atlasLabel_coin"}},
     }},
    // One shop cell.
    {"ShopItemNode.csb",
     {
         {"ImageView", "", Shown, {"img_skin"}},
         {"ImageView", "", Any, {"img_lock"}},
         {"Sprite", "", Shown, {"sprite_name"}},
         {"Sprite", "", Hidden, {"sprite_achi"}},
         {"Button", "", Shown, {"btn_deal", "btn_bg"}},
     }},
    // Statistics.
    {"InfoLayer.csb",
     {
         {nullptr, "@root", Shown, {"panel_info"}},
         {nullptr, "panel_info", Shown, {"img_info"}},
         {"Button", "~img_info", Shown, {"btn_close"}},
         {"TextAtlas", "~img_info", Shown, {
              "atlasLabel_playTims", "atlasLabel_coin", "atlasLabel_bestScore", "atlasLabel_totalKillNum",
              "atlasLabel_time_min", "atlasLabel_time_s", "atlasLabel_bestKillNum", "atlasLabel_bestRank"}},
     }},
    // Help.
    {"HelpLayer.csb",
     {
         {nullptr, "@root", Shown, {"panel_help"}},
         {nullptr, "panel_help", Shown, {"img_bg"}},
         {"Button", "~panel_help", Shown, {"btn_close"}},
     }},
    // Options (full screen, pointer, key map).
    {"OptionsLayer.csb",
     {
         {nullptr, "@root", Shown, {"panel_options"}},
         {nullptr, "panel_options", Shown, {"img_options"}},
         {"ImageView", "img_options", Shown, {"row_fullscreen", "row_pointer", "img_keys"}},
         {"Button", "row_fullscreen", Shown, {"btn_fullscreen_on", "btn_fullscreen_off"}},
         {"Button", "row_pointer", Shown, {"btn_pointer_on", "btn_pointer_off"}},
         {"ImageView", "row_fullscreen", Shown, {"img_fullscreen_selected"}},
         {"ImageView", "row_pointer", Shown, {"img_pointer_selected"}},
         {"Button", "img_options", Shown, {"btn_options_close"}},
     }},
};

// One node the screens look up, with what they rely on.
struct Expect {
    std::string layout, name;
    const char* kind;
    std::string parent;
    Vis visible;
};

// Flattens the table into one entry per name, so the group {"btn_deal", "btn_bg"} of
// ShopItemNode.csb gives two entries with the same kind, place and visibility. The list is built
// on the first call and shared afterwards, which is why it is handed out as const.
const std::vector<Expect>& expectedNodes() {
    static const std::vector<Expect> nodes = [] {
        std::vector<Expect> out;
        for (const LayoutExpect& l : kExpectedByLayout)
            for (const ExpectGroup& g : l.groups)
                for (const char* name : g.names) out.push_back({l.layout, name, g.kind, g.parent, g.visible});
        return out;
    }();
    return nodes;
}

// --- the JSON view: a flat index of nodes with their parent chain.
struct JNode {
    // Points into the parsed document and owns nothing, so the document must outlive the index.
    const json* node;
    std::vector<const json*> ancestors;  // root first
};

// Walks the tree depth first, parents before children, and gives each node a copy of the chain
// above it. In GameLayer.csb the entry for img_end has two ancestors, the layout root and then
// panel_pause.
std::vector<JNode> indexLayout(const json& root) {
    std::vector<JNode> out;
    std::vector<const json*> chain;
    // A std::function, because the lambda has to call itself through the captured reference.
    std::function<void(const json&)> walk = [&](const json& n) {
        // Recorded before the node joins the chain, so a node is not its own ancestor and the root
        // has an empty list.
        out.push_back({&n, chain});
        chain.push_back(&n);
        if (n.contains("children"))
            for (const auto& c : n["children"]) walk(c);
        // Takes the node off again, or its next sibling would appear to lie beneath it.
        chain.pop_back();
    };
    walk(root);
    return out;
}

// A node without a name gives an empty string, which matches none of the expected names.
std::string nameOf(const json& n) { return n.value("name", std::string()); }

// A node counts as visible only if neither it nor any ancestor is switched off; a missing
// "visible" means true.
bool jsonVisibleInTree(const JNode& jn) {
    if (!jn.node->value("visible", true)) return false;
    for (const json* a : jn.ancestors)
        if (!a->value("visible", true)) return false;
    return true;
}

// Reads the parent notation of the table. The root is recognised by parentIsRoot, which the caller
// takes from the depth, so the layout root may have any name.
void checkPlacement(const std::string& who, const std::string& parentSpec, const std::string& parentName,
                    const std::vector<std::string>& ancestorNames, bool parentIsRoot) {
    if (parentSpec.empty()) return;
    if (parentSpec == "@root") {
        EXPECT_TRUE(parentIsRoot) << who << " must be a direct child of the layout root";
    } else if (parentSpec[0] == '~') {
        std::string want = parentSpec.substr(1);
        // The direct parent is in this list too, so "~name" also accepts a direct child.
        EXPECT_NE(std::find(ancestorNames.begin(), ancestorNames.end(), want), ancestorNames.end())
            << who << " must lie under " << want;
    } else {
        EXPECT_EQ(parentName, parentSpec) << who << " must be a direct child of " << parentSpec;
    }
}

} // namespace

TEST(Layouts, EveryLayoutIsJsonInTheLayoutFormat) {
    for (const auto& name : layoutNames()) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(findResource(name)) << "missing layout " << name;
        json doc;
        // Parsing happens inside the assertion, so a broken file is reported as a failure under
        // its traced name instead of ending the test with an exception.
        ASSERT_NO_THROW(doc = loadLayoutJson(name));
        EXPECT_EQ(doc.value("format", ""), "kite-layout");
        EXPECT_EQ(doc.value("version", 0), 1);
        ASSERT_TRUE(doc.contains("root") && doc["root"].is_object());
    }
}

TEST(Layouts, HoldEveryNodeTheScreensLookUpWithKindPlaceAndVisibility) {
    for (const Expect& e : expectedNodes()) {
        std::string who = e.layout + ": " + e.name;
        json doc = loadLayoutJson(e.layout);
        // The entries point into doc, which is parsed anew for each expected node and lives until
        // the end of this round.
        auto nodes = indexLayout(doc["root"]);
        std::vector<const JNode*> hits;
        for (const auto& jn : nodes)
            if (nameOf(*jn.node) == e.name) hits.push_back(&jn);
        ASSERT_FALSE(hits.empty()) << who << " is missing";
        // A second node of the same name could shadow the first in a name search.
        EXPECT_EQ(hits.size(), 1u) << who << " appears more than once";
        const JNode& jn = *hits[0];
        // A null kind must be skipped and not compared, as a std::string cannot be compared with a
        // null pointer.
        if (e.kind) { EXPECT_EQ(jn.node->value("type", ""), e.kind) << who; }
        std::vector<std::string> ancestorNames;
        for (const json* a : jn.ancestors) ancestorNames.push_back(nameOf(*a));
        // The last ancestor is the direct parent. Exactly one ancestor means that this parent is
        // the layout root.
        checkPlacement(who, e.parent, ancestorNames.empty() ? "" : ancestorNames.back(), ancestorNames,
                       jn.ancestors.size() == 1);
        // Only the node's own flag is read here: img_end must be hidden itself, not merely because
        // panel_pause above it is.
        if (e.visible == Hidden) { EXPECT_FALSE(jn.node->value("visible", true)) << who << " must start hidden"; }
        if (e.visible == Shown) { EXPECT_TRUE(jsonVisibleInTree(jn)) << who << " must start visible"; }
    }
}

// Pictures the layouts name exist, and cut rectangles and glyph sizes fit their pictures.
TEST(Layouts, PicturesTheyNameExistAndFit) {
    for (const auto& name : layoutNames()) {
        json doc = loadLayoutJson(name);
        forEachNode(doc["root"], nullptr, [&](const json& n, const json*) {
            std::string who = name + ": " + nameOf(n);
            for (const char* field : {"image", "normal", "pressed", "disabled", "glyphs"}) {
                if (!n.contains(field)) continue;
                std::string file = n[field].get<std::string>();
                auto path = findResource(file);
                EXPECT_TRUE(path) << who << " names missing picture " << file;
                if (!path) continue;
                auto size = pngSize(*path);
                // A failed ASSERT inside this lambda leaves only the lambda, so the walk goes on
                // with the next node.
                ASSERT_TRUE(size) << file << " is not a PNG";
                if (n.contains("rect")) {
                    // The rectangle is x, y, width, height, and it is held against each picture
                    // the node names. With {10, 0, 50, 20} every one of them must be at least 60
                    // wide and 20 high.
                    auto r = n["rect"];
                    EXPECT_LE(r[0].get<int>() + r[2].get<int>(), size->w) << who;
                    EXPECT_LE(r[1].get<int>() + r[3].get<int>(), size->h) << who;
                }
                // The glyph strip must fit exactly, not just be large enough: 11 characters of 20
                // x 30 need a picture of 220 x 30.
                if (std::string(field) == "glyphs") {
                    auto g = n["glyphSize"];
                    EXPECT_EQ(size->h, g[1].get<int>()) << who << ": glyph height";
                    EXPECT_EQ(size->w, 11 * g[0].get<int>()) << who << ": '0'..'9' and ':' in a row";
                }
            }
        });
    }
}

namespace {

// Size of a node's content as the loader gives it: explicit size, else its picture's size.
std::pair<double, double> contentSize(const json& n) {
    // The order of these tests decides the result: an explicit size wins over the cut rectangle,
    // and the rectangle over the whole picture.
    if (n.contains("size")) return {n["size"][0].get<double>(), n["size"][1].get<double>()};
    if (n.contains("rect")) return {n["rect"][2].get<double>(), n["rect"][3].get<double>()};
    // A picture that is missing or is not a PNG falls through to the next choice instead of
    // failing here.
    for (const char* f : {"image", "normal"})
        if (n.contains(f))
            if (auto p = findResource(n[f].get<std::string>()))
                if (auto s = pngSize(*p)) return {s->w, s->h};
    // The width follows the text: "0:30" in glyphs of 20 x 30 is 80 x 30, and an empty text has no
    // width.
    if (n.value("type", "") == "TextAtlas" && n.contains("glyphSize"))
        return {n["glyphSize"][0].get<double>() * n.value("text", std::string()).size(), n["glyphSize"][1].get<double>()};
    return {0, 0};
}

struct Box {
    double x0, y0, x1, y1;
};

// Boxes of every named node in layout-root space (no rotation in our layouts).
void boxes(const json& n, double ox, double oy, double sx, double sy, std::map<std::string, Box>& out) {
    auto [w, h] = contentSize(n);
    // The generator's layout preview places nodes by the same reading of the file.
    const resgen::LayoutPlacement at = resgen::readLayoutPlacement(n);
    // Works out the low corner in root space. With ox 0, sx 1, at.px 512, at.ax 0.5, w 200 and
    // at.sx 0.5 this gives 512 - 0.5 * 200 * 0.5 = 462, and the far edge below becomes 462 + 200 *
    // 0.5 = 562.
    double x0 = ox + sx * (at.px - at.ax * w * at.sx), y0 = oy + sy * (at.py - at.ay * h * at.sy);
    // Scales multiply on the way down: a child scaled by 0.5 in a parent scaled by 0.5 is drawn at
    // a quarter.
    double csx = sx * at.sx, csy = sy * at.sy;
    // Boxes are kept by name, so a later node of the same name replaces an earlier one. Unnamed
    // nodes get no entry, but their children are still visited.
    if (!nameOf(n).empty()) out[nameOf(n)] = Box{x0, y0, x0 + w * csx, y0 + h * csy};
    // Children are placed from this node's low corner, hence x0 and y0 are passed on as their
    // origin.
    if (n.contains("children"))
        for (const auto& c : n["children"]) boxes(c, x0, y0, csx, csy, out);
}

// Starts at the origin with scale 1, so the boxes come out in the layout's own points. They are
// plain numbers and stay valid after doc is gone.
std::map<std::string, Box> layoutBoxes(const std::string& name) {
    std::map<std::string, Box> out;
    json doc = loadLayoutJson(name);
    boxes(doc["root"], 0, 0, 1, 1, out);
    return out;
}

} // namespace

TEST(Layouts, ButtonsAndPicturesLieOnTheScreen) {
    for (const char* name :
         {"MainLayer.csb", "GameLayer.csb", "ShopLayer.csb", "InfoLayer.csb", "HelpLayer.csb", "OptionsLayer.csb"}) {
        auto b = layoutBoxes(name);
        json doc = loadLayoutJson(name);
        forEachNode(doc["root"], nullptr, [&](const json& n, const json*) {
            std::string type = n.value("type", "");
            // Only buttons and image views are held to the screen; panels, sprites and other kinds
            // may reach beyond it.
            if (type != "Button" && type != "ImageView") return;
            const Box& box = b[nameOf(n)];
            // The screen is 1024 x 576 points, with half a point allowed on each side for
            // rounding.
            EXPECT_TRUE(box.x0 >= -0.5 && box.y0 >= -0.5 && box.x1 <= 1024.5 && box.y1 <= 576.5)
                << name << ": " << nameOf(n) << " spans (" << box.x0 << ", " << box.y0 << ") .. (" << box.x1 << ", "
                << box.y1 << ")";
        });
    }
    // One shop cell stays inside its 220-point slot and the strip's height (cells sit 10 up).
    auto cell = layoutBoxes("ShopItemNode.csb");
    for (const auto& [n, box] : cell) {
        // The root is the cell's container and is left out; every other named node is checked,
        // whatever its kind.
        if (n == "root") continue;
        EXPECT_TRUE(box.x0 >= 0 && box.x1 <= 220 && box.y0 >= 0 && box.y1 <= 360) << "ShopItemNode.csb: " << n;
    }
}

TEST(Layouts, GeometryTheScreensRelyOn) {
    // Settings: each "off" switch exactly 103 points right of its "on" switch, the marks over "on".
    auto m = layoutBoxes("MainLayer.csb");
    for (const char* s : {"music", "effect"}) {
        std::string key(s);
        const Box& on = m["btn_" + key + "_open"];
        const Box& off = m["btn_" + key + "_close"];
        const Box& mark = m["img_" + key + "_selected"];
        // Compares left edges, so this is the distance between the two switches and not the gap
        // between them.
        EXPECT_DOUBLE_EQ(off.x0 - on.x0, 103) << key;
        EXPECT_DOUBLE_EQ(off.y0, on.y0) << key;
        // The mark may differ in size from the button, so centres are compared, with 4 points of
        // tolerance.
        EXPECT_NEAR((mark.x0 + mark.x1) / 2, (on.x0 + on.x1) / 2, 4) << key;
        EXPECT_NEAR((mark.y0 + mark.y1) / 2, (on.y0 + on.y1) / 2, 4) << key;
    }
    // The settings body is centred at y 288, which is where the screen puts it back.
    const Box& set = m["img_set"];
    EXPECT_DOUBLE_EQ((set.y0 + set.y1) / 2, 288);
    const Box& nameStrip = m["img_name"];
    EXPECT_DOUBLE_EQ(nameStrip.x1 - nameStrip.x0, 230);
    EXPECT_DOUBLE_EQ(nameStrip.y1 - nameStrip.y0, 25);

    auto g = layoutBoxes("GameLayer.csb");
    for (const char* full : {"panel_game", "panel_play", "panel_joystick", "panel_pause"}) {
        const Box& b = g[full];
        // Exact comparison is meant: the panels must start at the origin and end at 1024 x 576
        // without any tolerance.
        EXPECT_TRUE(b.x0 == 0 && b.y0 == 0 && b.x1 == 1024 && b.y1 == 576) << full << " must cover the screen";
    }
    // Ranking rows sit at (75, 266 - 28 i) and are 161 x 17.5: the board must hold them.
    const Box& rank = g["panel_rank_name"];
    EXPECT_GE(rank.x1 - rank.x0, 150);
    // The topmost row (i = 0) is centred at 266, and half of its 17.5 height, rounded up to 9,
    // must fit above: 275 in all.
    EXPECT_GE(rank.y1 - rank.y0, 266 + 9);
    const Box& me = g["panel_rank_player"];
    // Here a row is centred at (125, 14), so the panel needs 125 + 161 / 2 = 205.5 across and 14 +
    // 17.5 / 2 = 22.75 in height.
    EXPECT_GE(me.x1 - me.x0, 125 + 80.5);
    EXPECT_GE(me.y1 - me.y0, 14 + 8.75);
    // The invincibility countdown goes at (width / 2, 85) inside the button.
    const Box& shield = g["btn_wudi"];
    // With the countdown centred at 85, a height of 100 leaves 15 points above that centre.
    EXPECT_GE(shield.y1 - shield.y0, 100);
    // The end and pause panels are centred on the screen.
    for (const char* dlg : {"img_end", "img_pause"}) {
        const Box& b = g[dlg];
        EXPECT_NEAR((b.x0 + b.x1) / 2, 512, 20) << dlg;
        EXPECT_NEAR((b.y0 + b.y1) / 2, 288, 20) << dlg;
    }

    json game = loadLayoutJson("GameLayer.csb");
    // Points into game, which therefore has to stay alive and unchanged until the z checks are
    // done.
    const json* panelGame = nullptr;
    for (const auto& c : game["root"]["children"])
        if (nameOf(c) == "panel_game") panelGame = &c;
    ASSERT_NE(panelGame, nullptr);
    // The joystick panel sits at z -1 (the screen raises it while a finger is down), and the play
    // panel under every HUD element.
    int playZ = 0, minHudZ = 1 << 30;
    // Only direct children are compared, and a child without "z" counts as 0. minHudZ starts far
    // above any expected z, so the first HUD element replaces it.
    for (const auto& c : (*panelGame)["children"]) {
        int z = c.value("z", 0);
        if (nameOf(c) == "panel_joystick") {
            EXPECT_EQ(z, -1);
        } else if (nameOf(c) == "panel_play") {
            playZ = z;
        } else {
            minHudZ = std::min(minHudZ, z);
        }
    }
    // Together these fix the order play panel, joystick, HUD. If panel_play were missing, playZ
    // would stay 0 and fail here.
    EXPECT_LT(playZ, -1);
    EXPECT_GE(minHudZ, 0);

    auto cell = layoutBoxes("ShopItemNode.csb");
    EXPECT_DOUBLE_EQ(cell["sprite_achi"].x1 - cell["sprite_achi"].x0, 130);
    EXPECT_DOUBLE_EQ(cell["sprite_achi"].y1 - cell["sprite_achi"].y0, 20);
    json shop = loadLayoutJson("ShopLayer.csb");
    forEachNode(shop["root"], nullptr, [](const json& n, const json*) {
        if (nameOf(n) == "scrollView_shopItem") { EXPECT_EQ(n.value("direction", ""), "horizontal"); }
    });
}

namespace {

// Searches depth first and returns the first match, the given root included. A null root gives
// nullptr, so the caller can pass on what it has without a test.
kite::Node* findByName(kite::Node* root, const std::string& name) {
    if (!root) return nullptr;
    if (root->getName() == name) return root;
    for (kite::Node* c : root->getChildren())
        if (kite::Node* hit = findByName(c, name)) return hit;
    return nullptr;
}

// Starts at the parent, so a node is not counted as lying under itself. n must not be null.
bool underNode(kite::Node* n, const std::string& ancestor) {
    for (kite::Node* p = n->getParent(); p; p = p->getParent())
        if (p->getName() == ancestor) return true;
    return false;
}

} // namespace

// The engine's own loader builds each layout, with the node kinds the screens cast to.
TEST(Layouts, LoadThroughTheEngineLoaderWithTheExpectedKinds) {
    gametest::useGeneratedResources();
    // Holds a reference to each loaded tree, because the nodes are looked up only after all the
    // layouts are built.
    std::map<std::string, kite::RefPtr<kite::Node>> roots;
    for (const auto& name : layoutNames()) {
        kite::ui::LayoutError error;
        kite::Node* root = kite::ui::LayoutLoader::loadFromText(readFile(resourceRoot() / "ui" / name), name, &error);
        ASSERT_NE(root, nullptr) << error.toString();
        roots[name] = root;
    }
    for (const Expect& e : expectedNodes()) {
        std::string who = e.layout + ": " + e.name;
        kite::Node* root = roots[e.layout].get();
        kite::Node* n = findByName(root, e.name);
        ASSERT_NE(n, nullptr) << who;
        if (e.kind) { EXPECT_STREQ(n->kindName(), e.kind) << who; }
        std::string p = e.parent;
        // Compares pointers, not names, so the parent must be the very root the loader returned.
        if (p == "@root") { EXPECT_EQ(n->getParent(), root) << who; }
        else if (!p.empty() && p[0] == '~') { EXPECT_TRUE(underNode(n, p.substr(1))) << who; }
        else if (!p.empty()) { EXPECT_EQ(n->getParent()->getName(), p) << who; }
        // Only Hidden is checked on the built nodes; Shown depends on the ancestors as well and is
        // tested on the JSON.
        if (e.visible == Hidden) { EXPECT_FALSE(n->isVisible()) << who; }
    }
    // The director is one shared instance, so it is reset for the tests that run afterwards.
    kite::Director::getInstance()->reset();
}
