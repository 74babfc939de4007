// The layout loader: a good file builds the tree; a bad one fails with one clear error.
#include <fstream>
#include <sstream>
#include "engine/media/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextAtlas.h"
#include "media_fixture.h"

namespace kite::test {
namespace {

// The path starts at the source directory given by the build, so the working directory does not
// matter. A file that cannot be opened gives an empty string, which the test checks for before
// going on.
std::string readDemo() {
    std::ifstream in(std::string(BREVON_SOURCE_DIR) + "/tests/engine/data/demo_layout.json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Searches depth first, a node before its children, and returns the first match, so a name used
// twice gives the one met earlier in the tree. A null root gives null.
Node* find(Node* root, const std::string& name) {
    if (!root) return nullptr;
    if (root->getName() == name) return root;
    for (Node* c : root->getChildren())
        if (Node* n = find(c, name)) return n;
    return nullptr;
}

class LayoutTest : public MediaTest {
protected:
    void SetUp() override {
        MediaTest::SetUp();
        // The pictures are written before a test loads its layout, since the sizes and colours
        // checked below come from them.
        writeDemoPictures();
    }
};

TEST_F(LayoutTest, TheDemoLayoutBuildsItsTreeAndDraws) {
    const std::string text = readDemo();
    ASSERT_FALSE(text.empty());
    // The content is JSON text although the name ends in .csb; the loader goes by what is in the
    // file.
    writeText("Demo.csb", text);
    Node* root = ui::LayoutLoader::load("Demo.csb");
    ASSERT_NE(root, nullptr) << (logged.empty() ? "" : logged.back());
    scene->addChild(root);
    EXPECT_EQ(root->getName(), "root");
    EXPECT_EQ(root->getContentSize(), Size(1024, 576));

    // The cast gives null both when no node has the name and when the node is of another type, so
    // the one assertion that follows covers both.
    auto* start = dynamic_cast<ui::Button*>(find(root, "btn_start"));
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->getPosition(), Vec2(125, 40));
    EXPECT_EQ(start->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(start->getContentSize(), Size(200, 60));
    auto* off = dynamic_cast<ui::Button*>(find(root, "btn_off"));
    ASSERT_NE(off, nullptr);
    // Enabled and bright are checked apart: a button disabled by the layout must refuse input and
    // also show its dimmed state.
    EXPECT_FALSE(off->isEnabled());
    EXPECT_FALSE(off->isBright());

    auto* tilted = dynamic_cast<Sprite*>(find(root, "sprite_tilted"));
    ASSERT_NE(tilted, nullptr);
    EXPECT_EQ(tilted->getRotation(), 30.f);
    EXPECT_EQ(tilted->getColor(), Color3B(255, 120, 120));
    EXPECT_EQ(tilted->getOpacity(), 200);
    EXPECT_EQ(find(root, "sprite_logo")->getScaleX(), 1.5f);

    auto* score = dynamic_cast<ui::TextAtlas*>(find(root, "atlasLabel_score"));
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->getString(), "0123456789");
    EXPECT_EQ(score->getContentSize(), Size(200, 28));

    auto* scroll = dynamic_cast<ui::ScrollView*>(find(root, "scrollView_items"));
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->getInnerContainerSize(), Size(1600, 120));
    EXPECT_EQ(scroll->getAnchorPoint(), Vec2(0, 0));
    Node* a = find(root, "img_a");
    ASSERT_NE(a, nullptr);
    // A scroll view's children from the file go into its inner container, not onto the view
    // itself, so that they move with the scrolled content.
    EXPECT_EQ(a->getParent(), scroll->getInnerContainer());
    // A missing picture is not a layout error: the placeholder, reported once.
    auto* missing = dynamic_cast<ui::ImageView*>(find(root, "img_missing"));
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getContentSize(), Size(64, 64));
    EXPECT_EQ(logCount("demo_missing.png"), 1u);

    // The first check of pixels needs the tree in the scene and a drawn frame; everything above
    // reads the nodes alone.
    draw();
    EXPECT_TRUE(near(at(200, 130), Rgba{240, 180, 40})) << show(at(200, 130));  // img_a inside the scroll view
    EXPECT_TRUE(near(at(20, 20), Rgba{30, 40, 70})) << show(at(20, 20));        // the background panel
    EXPECT_TRUE(renderer().saveScreenshot(std::string(BREVON_BINARY_DIR) + "/media_demo_layout.png"));
}

TEST_F(LayoutTest, BadFilesFailWithOneErrorNamingFilePathAndField) {
    // The path joins node names with slashes and is empty when the fault lies outside the node
    // tree. The field is empty when a whole value is wrong rather than one of its fields, as with
    // a root that is the number 5.
    struct Case {
        const char* text;
        const char* path;
        const char* field;
    };
    // A node is known by its name once it has one, as "r" or "top/panel_game/btn_set". Without a
    // name the root is called "root" and a child goes by its index from zero, so the second child
    // is "root/[1]". Misspelt fields and fields of another node type are errors too: "postion" is
    // refused, and so is "image" on a plain Node.
    const Case cases[] = {
        {"{ not json", "", ""},
        {"[1, 2]", "", ""},
        {R"({"format": "other", "root": {"type": "Node"}})", "", "format"},
        {R"({"version": 2, "root": {"type": "Node"}})", "", "version"},
        {R"({"format": "kite-layout"})", "", "root"},
        {R"({"root": {"type": "Node"}, "extra": 1})", "", "extra"},
        {R"({"root": 5})", "root", ""},
        {R"({"root": {"name": "r"}})", "r", "type"},
        {R"({"root": {"type": "Widgetish"}})", "root", "type"},
        {R"({"root": {"type": "Node", "position": [1]}})", "root", "position"},
        {R"({"root": {"type": "Node", "position": [1, "2"]}})", "root", "position"},
        {R"({"root": {"type": "Node", "size": [-1, 2]}})", "root", "size"},
        {R"({"root": {"type": "Node", "scale": "big"}})", "root", "scale"},
        {R"({"root": {"type": "Node", "rotation": [1]}})", "root", "rotation"},
        {R"({"root": {"type": "Node", "z": 1.5}})", "root", "z"},
        {R"({"root": {"type": "Node", "tag": 99999999999}})", "root", "tag"},
        {R"({"root": {"type": "Node", "opacity": 256}})", "root", "opacity"},
        {R"({"root": {"type": "Node", "color": [1, 2]}})", "root", "color"},
        {R"({"root": {"type": "Node", "visible": 1}})", "root", "visible"},
        {R"({"root": {"type": "Node", "name": 3}})", "root", "name"},
        {R"({"root": {"type": "Node", "children": {}}})", "root", "children"},
        {R"({"root": {"type": "Node", "image": "a.png"}})", "root", "image"},
        {R"({"root": {"type": "Node", "postion": [1, 2]}})", "root", "postion"},
        {R"({"root": {"type": "Node", "name": "top", "children": [{"type": "Panel", "name": "panel_game",
             "children": [{"type": "Button", "name": "btn_set", "position": "left"}]}]}})",
         "top/panel_game/btn_set", "position"},
        {R"({"root": {"type": "Node", "children": [{"type": "Node"}, {"type": "Button", "touch": "yes"}]}})",
         "root/[1]", "touch"},
        {R"({"root": {"type": "Sprite", "rect": [0, 0, 1, 1]}})", "root", "rect"},
        {R"({"root": {"type": "Sprite", "image": "a.png", "frame": "b.png"}})", "root", "frame"},
        {R"({"root": {"type": "Sprite", "image": "a.png", "rect": [0, 0, 0, 1]}})", "root", "rect"},
        {R"({"root": {"type": "Panel", "background": [1, 2, 3]}})", "root", "background"},
        {R"({"root": {"type": "TextAtlas", "glyphSize": [10, 10]}})", "root", "glyphs"},
        {R"({"root": {"type": "TextAtlas", "glyphs": "n.png", "glyphSize": [0, 10]}})", "root", "glyphSize"},
        {R"({"root": {"type": "TextAtlas", "glyphs": "n.png", "glyphSize": [10, 10], "startChar": "01"}})", "root", "startChar"},
        {R"({"root": {"type": "ScrollView", "direction": "diagonal"}})", "root", "direction"},
        {R"({"root": {"type": "ScrollView", "innerSize": [10]}})", "root", "innerSize"},
    };
    for (const Case& c : cases) {
        // A new error for each case, so that a path or field left by the case before cannot make
        // this one pass.
        ui::LayoutError error;
        EXPECT_EQ(ui::LayoutLoader::loadFromText(c.text, "Bad.csb", &error), nullptr) << c.text;
        EXPECT_EQ(error.file, "Bad.csb") << c.text;
        EXPECT_EQ(error.nodePath, c.path) << c.text;
        EXPECT_EQ(error.field, c.field) << c.text;
        EXPECT_FALSE(error.message.empty()) << c.text;
    }
    // Loading by name logs exactly one line in the documented shape.
    writeText("Bad.csb", R"({"root": {"type": "Node", "name": "root", "children": [{"type": "Panel", "name": "panel_game",
                            "children": [{"type": "Button", "name": "btn_set", "position": [1]}]}]}})");
    // Lines logged by the cases above would spoil the count, so it starts from nothing.
    logged.clear();
    EXPECT_EQ(ui::LayoutLoader::load("Bad.csb"), nullptr);
    // This has to stop the test when it fails, because the next check reads the first line of the
    // log.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("layout Bad.csb: root/panel_game/btn_set: field \"position\": expected [x, y]"),
              std::string::npos)
        << logged[0];
    logged.clear();
    // A file that does not exist is reported like a bad one: null and a single line that names it.
    EXPECT_EQ(ui::LayoutLoader::load("Absent.csb"), nullptr);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("Absent.csb"), std::string::npos);
}

TEST_F(LayoutTest, DefaultsFollowTheFormat) {
    // The error pointer may be null when the caller does not want the details. The key "_comment"
    // is accepted here, while an unknown key such as "extra" fails the load in the test above.
    Node* root = ui::LayoutLoader::loadFromText(
        R"({"root": {"type": "Node", "children": [
              {"type": "Panel", "name": "p"}, {"type": "Sprite", "name": "s", "image": "demo_ball.png"},
              {"type": "Button", "name": "b", "normal": "demo_btn.png", "size": [10, 10], "touch": false},
              {"type": "Sprite", "name": "cut", "image": "demo_btn.png", "rect": [0, 0, 20, 10], "scale": [2, 3]},
              {"type": "Node", "name": "deep", "_comment": "ignored", "visible": false}]}})",
        "Defaults.csb", nullptr);
    ASSERT_NE(root, nullptr);
    // Without an "anchor" in the file, plain nodes and panels hang from their bottom-left corner
    // and sprites from their centre.
    EXPECT_EQ(root->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(root->getChildByName("p")->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(root->getChildByName("s")->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // With no "size" given, a sprite takes the size of its picture. The button below has one, and
    // its 10 x 10 wins over the picture's.
    EXPECT_EQ(root->getChildByName("s")->getContentSize(), Size(96, 96));
    auto* b = dynamic_cast<ui::Button*>(root->getChildByName("b"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getContentSize(), Size(10, 10));
    EXPECT_FALSE(b->isTouchEnabled());
    Node* cut = root->getChildByName("cut");
    // The size is that of the rect cut from the picture, before scaling: it stays 20 x 10 under a
    // scale of 2 by 3. A scale given as a pair sets x and y separately.
    EXPECT_EQ(cut->getContentSize(), Size(20, 10));
    EXPECT_EQ(cut->getScaleY(), 3.f);
    EXPECT_FALSE(root->getChildByName("deep")->isVisible());
}

TEST_F(LayoutTest, DeepNestingIsRefusedNotOverflowed) {
    // Two hundred nodes, one inside the other, around a last one. Both loops must run the same
    // number of times, so that the text is well-formed JSON and its depth is the one thing to
    // refuse.
    std::string text = R"({"root": )";
    for (int i = 0; i < 200; ++i) text += R"({"type": "Node", "children": [)";
    text += R"({"type": "Node"})";
    for (int i = 0; i < 200; ++i) text += "]}";
    text += "}";
    ui::LayoutError error;
    EXPECT_EQ(ui::LayoutLoader::loadFromText(text, "Deep.csb", &error), nullptr);
    // Too much depth is reported like any bad field, against the "children" that lead too far
    // down.
    EXPECT_EQ(error.field, "children");
}

} // namespace
} // namespace kite::test
