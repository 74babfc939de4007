// Screen mock-ups for the contact sheet: each layout drawn with its pictures, dialogs opened,
// sample numbers in the labels, the arena behind the HUD and a few shop cells in the strip.
#include <cmath>
#include <string>
#include <vector>
#include "resgen/Jobs.h"
#include "resgen/LayoutPreview.h"
#include "resgen/ScreenPreviews.h"
#include "resgen/SkinCatalog.h"

namespace resgen {

namespace {

constexpr double kH = 576;

// A picture centred at (cx, cy) in y-up screen space, scaled.
void put(LayoutPreview& lp, cairo_t* cr, const std::string& pic, double cx, double cy, double scale,
         const Color& tint = Color{1, 1, 1, 1}, double rx = -1, double ry = 0, double rw = 0, double rh = 0) {
    // A null surface means the picture is skipped, so the rest of the screen is still drawn.
    cairo_surface_t* s = lp.picture(pic);
    if (!s) return;
    double w = rw, h = rh;
    // A negative rx selects the whole picture, and rw and rh are then ignored; otherwise rx, ry,
    // rw and rh cut one cell out of a strip.
    if (rx < 0) {
        rx = 0;
        w = cairo_image_surface_get_width(s);
        h = cairo_image_surface_get_height(s);
    }
    LayoutPreview::blit(cr, s, rx, ry, w, h, cx - w * scale / 2, cy - h * scale / 2, w * scale, h * scale, tint, 1);
}

// Draws text from a strip of gw-wide glyphs that starts at '0'. ':' follows '9' in ASCII, so it
// takes cell 10, and text may hold only characters from '0' to ':'. The run is centred on cx:
// "09:41" with gw 20 is 100 wide and starts 50 left of it.
void digits(LayoutPreview& lp, cairo_t* cr, const std::string& font, int gw, int gh, const std::string& text,
            double cx, double cy) {
    cairo_surface_t* s = lp.picture(font);
    double x = cx - gw * text.size() / 2.0;
    for (char c : text) {
        LayoutPreview::blit(cr, s, (c - '0') * gw, 0, gw, gh, x, cy - gh / 2.0, gw, gh, Color{1, 1, 1, 1}, 1);
        x += gw;
    }
}

void arena(LayoutPreview& lp, cairo_t* cr) {
    // Tile centres lie 480 apart, at x -340, 140, 620, 1100 and y -300, 180, 660, 1140, so the
    // grid runs past the edges of the 1024 x 576 screen.
    for (int i = -1; i < 3; ++i)
        for (int j = -1; j < 3; ++j) put(lp, cr, "run_bg.png", 240 + 480 * j - 100, 240 + 480 * i - 60, 1);
    // The border line along the left edge of the arena, on screen at x 60.
    cairo_surface_t* line = lp.picture("line.png");
    LayoutPreview::blit(cr, line, 0, 0, 4, 4, 60, 0, 4, kH, Color{1, 1, 1, 1}, 1);
    const Color tints[8] = {Color::hex(0xFFFFFF), Color::hex(0xFFFF00), Color::hex(0x00FF00), Color::hex(0x0000FF),
                            Color::hex(0xFF0000), Color::hex(0xFF00FF), Color::hex(0xFF7F00), Color::hex(0xA6A6A6)};
    for (int k = 0; k < 70; ++k) {
        // A fixed scatter without a random generator, so the picture is the same on each run. x
        // stays in [80, 980) and y in [40, 520); k = 7 gives 62.5 after the wrap, so x is 142.5.
        double x = 80 + std::fmod(k * 137.5, 900), y = 40 + std::fmod(k * 97.3, 480);
        // Five shapes against eight tints: a shape and tint pair repeats only after 40 particles.
        // The last shape is drawn at full size, the others at half.
        int frame = k % 5;
        double scale = frame == 4 ? 1.0 : 0.5;
        put(lp, cr, "particle_shape.png", x, y, scale, tints[k % 8], 32 * frame, 0, 32, 32);
    }
    struct Ball { int skin; double x, y, scale; };
    // The first entry is the player. The shield drawn after the loop repeats its position and
    // scale, so change them together.
    const Ball balls[] = {{1, 512, 288, 0.45}, {8, 300, 420, 0.6}, {12, 760, 380, 0.38}, {5, 680, 140, 0.32}};
    for (const Ball& b : balls) {
        put(lp, cr, "ball_skin_" + std::to_string(b.skin) + "_1.png", b.x, b.y, b.scale);
        put(lp, cr, "skin_faceto.png", b.x, b.y, b.scale);
    }
    // The player with the shield on.
    put(lp, cr, "skin_invi_bg.png", 512, 288, 0.45);
    // The joystick where a finger is.
    put(lp, cr, "run_move_panel.png", 170, 150, 1);
    put(lp, cr, "run_move_point.png", 195, 170, 1);
}

// Only registers hooks and label texts, so it has to run before GameLayer.csb is drawn. The hooks
// keep a reference to lp and must not outlive it.
void hud(LayoutPreview& lp) {
    lp.setHook("panel_game", [&lp](cairo_t* cr, double, double, double, double) {
        digits(lp, cr, "num5.png", 20, 27, "09:41", 512, 571 - 13.5);
    });
    lp.setHook("panel_rank_name", [&lp](cairo_t* cr, double x0, double y0, double, double) {
        const int order[10] = {5, 12, 1, 30, 7, 22, 18, 3, 9, 40};
        // Ten rows going down 28 px at a time, from y0 + 266 to y0 + 14. Names sit in 25 px rows
        // of the strip, so entry 5 is cut from y 100. Entry 1 is the player, green here and in
        // panel_rank_player.
        for (int i = 0; i < 10; ++i)
            put(lp, cr, "skin_player_name.png", x0 + 75, y0 + 266 - 28 * i, 0.7,
                order[i] == 1 ? Color{0, 1, 0, 1} : Color{1, 1, 1, 1}, 0, 25 * (order[i] - 1), 230, 25);
    });
    lp.setHook("panel_rank_player", [&lp](cairo_t* cr, double x0, double y0, double, double) {
        put(lp, cr, "skin_player_name.png", x0 + 125, y0 + 14, 0.7, Color{0, 1, 0, 1}, 0, 0, 230, 25);
    });
    lp.setOverride("atlasLabel_score", "text", "1280");
    lp.setOverride("atlasLabel_rank", "text", "3");
    lp.setOverride("atlasLabel_wudi_num", "text", "2");
    lp.setOverride("atlasLabel_chengzhang_num", "text", "1");
    lp.setHook("btn_wudi", [&lp](cairo_t* cr, double x0, double y0, double, double) {
        digits(lp, cr, "num1.png", 12, 17, "0:42", x0 + 50, y0 + 85);
    });
}

void shopCells(LayoutPreview& lp) {
    lp.setHook("scrollView_shopItem", [&lp](cairo_t* cr, double x0, double y0, double, double) {
        cairo_save(cr);
        // Cairo's y runs down while y0 is measured upwards, hence the flip: y0 = 60 gives a top
        // edge of 576 - 430 = 146. The clip cuts the fifth cell, which starts 880 into the 952 px
        // strip.
        cairo_rectangle(cr, x0, kH - (y0 + 370), 952, 370);
        cairo_clip(cr);
        const int skins[5] = {1, 8, 12, 15, 3};
        for (int i = 0; i < 5; ++i) {
            int s = skins[i];
            // Skins above 10 are the achievement ones, so 12 and 15 show as locked here.
            bool locked = s > 10, selected = i == 2, inUse = i == 0;
            // All cells come from the same layout with the same node names, so the overrides must
            // be set again before each draw.
            lp.setOverride("img_skin", "image", "ball_skin_" + std::to_string(s) + "_1.png");
            lp.setOverride("sprite_name", "rectY", std::to_string((s - 1) * 30));
            lp.setOverride("sprite_name", "tint", selected ? "FFFFFF" : "78DAFB");
            // Requirement rows are 20 px high and counted from skin 10: skin 12 gives 40, skin 15
            // gives 100. For lower skins the value is negative, and sprite_achi is not put in
            // their show list.
            lp.setOverride("sprite_achi", "rectY", std::to_string((s - 10) * 20));
            lp.setOverride("sprite_achi", "tint", selected ? "FF0000" : "000000");
            // Locked is tested before in use, so a locked skin gets the third button whatever its
            // place in the strip.
            lp.setOverride("btn_deal", "normal", locked ? "mall_skin_btn3.png" : inUse ? "mall_skin_btn2.png" : "mall_skin_btn1.png");
            lp.setOverride("btn_bg", "normal", selected ? "shop_cell_sel.png" : "shop_cell.png");
            std::vector<std::string> show, skip;
            if (locked) show.push_back("sprite_achi");
            else skip.push_back("img_lock");
            lp.draw(cr, "ShopItemNode.csb", x0 + i * 220, y0 + 10, show, skip);
        }
        cairo_restore(cr);
    });
}

struct Scene {
    const char* title;
    std::function<void(LayoutPreview&, cairo_t*)> paint;
};

// The order here is the order on the contact sheet. Within a scene, later drawing covers earlier
// drawing, so backgrounds come first.
std::vector<Scene> scenes() {
    return {
        {"Main menu", [](LayoutPreview& lp, cairo_t* cr) { lp.draw(cr, "MainLayer.csb"); }},
        {"Settings", [](LayoutPreview& lp, cairo_t* cr) {
             lp.draw(cr, "MainLayer.csb", 0, 0, {"panel_set"});
         }},
        {"Skin shop", [](LayoutPreview& lp, cairo_t* cr) {
             lp.draw(cr, "MainLayer.csb");
             // The cells are painted by a hook, so it must be in place before ShopLayer.csb is
             // drawn.
             shopCells(lp);
             lp.draw(cr, "ShopLayer.csb", 0, 0, {}, {"atlasLabel_coin"});
         }},
        {"Match", [](LayoutPreview& lp, cairo_t* cr) {
             arena(lp, cr);
             hud(lp);
             lp.draw(cr, "GameLayer.csb");
         }},
        {"Match end", [](LayoutPreview& lp, cairo_t* cr) {
             arena(lp, cr);
             hud(lp);
             lp.setOverride("atlasLabel_bestScore", "text", "5420");
             lp.setOverride("atlasLabel_killNum", "text", "7");
             lp.setHook("atlasLabel_Time", [&lp](cairo_t* c, double x0, double y0, double, double) {
                 digits(lp, c, "num8.png", 18, 24, "10:00", x0, y0 + 12);  // the empty label has no width
             });
             lp.draw(cr, "GameLayer.csb", 0, 0, {"panel_pause", "img_end"}, {"atlasLabel_coinNum"});
         }},
        {"Pause and game over", [](LayoutPreview& lp, cairo_t* cr) {
             arena(lp, cr);
             hud(lp);
             lp.setOverride("img_title", "image", "over_title.png");
             lp.draw(cr, "GameLayer.csb", 0, 0, {"panel_pause", "img_pause"});
         }},
        {"Statistics", [](LayoutPreview& lp, cairo_t* cr) {
             lp.draw(cr, "MainLayer.csb");
             const char* labels[8][2] = {{"atlasLabel_playTims", "27"}, {"atlasLabel_coin", "385"},
                                         {"atlasLabel_bestScore", "12840"}, {"atlasLabel_totalKillNum", "96"},
                                         {"atlasLabel_time_min", "10"}, {"atlasLabel_time_s", "0"},
                                         {"atlasLabel_bestKillNum", "11"}, {"atlasLabel_bestRank", "1"}};
             // Set after MainLayer.csb is drawn, so these numbers cannot change the menu behind.
             for (auto& l : labels) lp.setOverride(l[0], "text", l[1]);
             lp.draw(cr, "InfoLayer.csb");
         }},
        {"Help", [](LayoutPreview& lp, cairo_t* cr) {
             lp.draw(cr, "MainLayer.csb");
             lp.draw(cr, "HelpLayer.csb");
         }},
        {"Host dialogs", [](LayoutPreview& lp, cairo_t* cr) {
             lp.draw(cr, "MainLayer.csb");
             // Dims the whole menu; the dialog pictures come afterwards and keep their full
             // brightness.
             cairo_set_source_rgba(cr, 0, 0, 0, 0.55);
             cairo_paint(cr);
             put(lp, cr, "dialog_quit.png", 512, 300, 1);
             put(lp, cr, "btn_quit_yes.png", 420, 215, 1);
             put(lp, cr, "btn_quit_no.png", 604, 215, 1);
             put(lp, cr, "tips_out_of_arena.png", 512, 500, 0.8);
         }},
    };
}

} // namespace

void drawScreenPreviews(const Fonts& fonts, const std::string& resRoot, cairo_t* sheet, double x, double y,
                        double width, int perRow, double& usedHeight) {
    LayoutPreview lp(resRoot);
    auto list = scenes();
    // Same values as in screenPreviewsHeight; if they differ, the computed height no longer
    // matches the drawn one. Width 1564 with 3 across gives w 512, scale 0.5, h 288 and a row step
    // of 328.
    const double gap = 14, titleH = 26;
    const double w = (width - gap * (perRow - 1)) / perRow, scale = w / 1024, h = 576 * scale;
    for (size_t i = 0; i < list.size(); ++i) {
        Canvas screen(1024, 576, 1);
        cairo_set_source_rgb(screen.cr(), 0, 0, 0);
        cairo_paint(screen.cr());
        // One LayoutPreview serves all the scenes, so texts and pictures set by the previous one
        // are dropped first.
        lp.clearOverrides();
        list[i].paint(lp, screen.cr());
        double cx = x + (i % perRow) * (w + gap), cy = y + (i / perRow) * (h + titleH + gap);
        TextStyle ts;
        ts.size = 16;
        ts.align = Align::Left;
        draw::text(sheet, fonts, list[i].title, cx, cy + 10, ts);
        cairo_save(sheet);
        cairo_translate(sheet, cx, cy + titleH);
        cairo_scale(sheet, scale, scale);
        cairo_set_source_surface(sheet, screen.surface(), 0, 0);
        cairo_paint(sheet);
        cairo_restore(sheet);
    }
    // Rounds up so that a part-filled row counts: 9 scenes with 4 across take 3 rows. The height
    // includes the gap below the last row.
    size_t rows = (list.size() + perRow - 1) / perRow;
    usedHeight = rows * (h + titleH + gap);
}

// Gives the height without drawing anything; it equals usedHeight when count is
// screenPreviewCount(). perRow must be above zero.
double screenPreviewsHeight(double width, int perRow, size_t count) {
    const double gap = 14, titleH = 26;
    const double w = (width - gap * (perRow - 1)) / perRow, h = 576 * w / 1024;
    return ((count + perRow - 1) / perRow) * (h + titleH + gap);
}

size_t screenPreviewCount() { return scenes().size(); }

} // namespace resgen
