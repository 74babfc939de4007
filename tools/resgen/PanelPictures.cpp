// The statistics panel, the help pictures (Classic's and Challenge's), the arena-edge tip and
// the quit dialog.
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>
#include "resgen/ButtonArt.h"
#include "resgen/Jobs.h"
#include "resgen/PanelArt.h"
#include "resgen/SkinCatalog.h"
#include "sim/Rules.h"

namespace resgen {

namespace {

// Statistics 600 x 460: seven rows from 100 px below the top, 44 px apart; values are drawn by
// the labels at the right, the survival row has "min" after x 446 and "s" after x 536.
void infoPanel(Context& ctx) {
    Canvas cv(600, 460, ctx.out.scale());
    cairo_t* cr = cv.cr();
    paintTitledPanel(cv, ctx.fonts, 28, "STATISTICS", 300, palette::yellow);
    const struct { Icon icon; const char* text; } rows[7] = {
        {Icon::Play, "Matches played"}, {Icon::Coin, "Coins"}, {Icon::Trophy, "Best score"},
        {Icon::Skull, "Total kills"}, {Icon::Clock, "Longest survival"}, {Icon::Skull, "Best kills in a match"},
        {Icon::Chart, "Best rank"}};
    RowStyle row{.x = 30, .width = 540, .height = 38, .radius = 16, .iconX = 56, .iconSize = 24, .iconOutline = 2,
                 .textX = 80, .textSize = 19, .textOutline = 2};
    for (int i = 0; i < 7; ++i) {
        // Alternate rows lighter, so the eye follows a row to its value.
        row.well = palette::panelInner.withAlpha(i % 2 ? 0.55 : 0.9);
        paintIconRow(cr, ctx.fonts, 100 + 44 * i, rows[i].icon, rows[i].text, row);
    }
    TextStyle unit;
    unit.size = 16;
    unit.align = Align::Left;
    unit.fill = Color::hex(0xBFD0FF);
    unit.outline = 2;
    double ty = 100 + 44 * 4;
    draw::text(cr, ctx.fonts, "min", 446, ty, unit);
    draw::text(cr, ctx.fonts, "s", 536, ty, unit);
    ctx.out.png(cv, "image", "info_panel.png");
}

// A skin ball `scale` times its 256-pixel size, centred on (cx, cy).
void skinAt(cairo_t* cr, int skin, double cx, double cy, double scale) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, -128, -128);
    paintSkinFrame(cr, skin, 1);
    cairo_restore(cr);
}

void bullet(cairo_t* cr, const Fonts& fonts, double x, double y, const std::string& text, double size = 17) {
    draw::circle(cr, x, y, 4.5);
    draw::fill(cr, palette::gold);
    TextStyle ts;
    ts.size = size;
    ts.bold = false;
    ts.align = Align::Left;
    ts.maxWidth = 380;
    draw::text(cr, fonts, text, x + 14, y, ts);
}

// The five buttons' rows of the help picture, with the keyboard key and pad button of each.
struct ControlRow {
    Tone tone;
    Icon icon;
    const char* name;
    const char* what;
    const char* key;
    const char* pad;
    Tone padTone;
};
const ControlRow kControlRows[5] = {
    {palette::orange, Icon::Spit, "SPIT", "drop food ahead (costs size)", "E", "X", palette::blue},
    {palette::blue, Icon::Split, "SPLIT", "launch a second ball", "Q", "B", palette::red},
    {palette::purple, Icon::Bolt, "SPEED", "5 s boost (costs score)", "SPACE", "A", palette::green},
    {palette::teal, Icon::Shield, "SHIELD", "60 s invincible (item)", "F", "LB", palette::grey},
    {palette::green, Icon::Grow, "GROW", "food counts x5 (item)", "G", "RB", palette::grey},
};
constexpr double kControlTextX = 182;
// The controls box: x 30..450, y 80..510.
constexpr double kControlsRight = 450;

double controlRowY(int i) { return 258 + 50 * i; }

TextStyle controlTextStyle() {
    TextStyle d;
    d.size = 15;
    d.bold = false;
    d.align = Align::Left;
    d.maxWidth = 250;
    return d;
}

constexpr double kCapHeight = 20, kPadHeight = 18;
double padWidth(const std::string& label) { return label.size() > 1 ? 26 : kPadHeight; }

// A keyboard key: a light rounded cap with its label; returns its width.
double keyCap(cairo_t* cr, const Fonts& fonts, const std::string& label, double x, double cy) {
    const double h = kCapHeight, size = 12;
    const double w = std::max(h, draw::textWidth(cr, fonts, label, size, true) + 10);
    draw::roundedRect(cr, x, cy - h / 2 + 2, w, h, 5);
    draw::fill(cr, palette::ink.withAlpha(0.6));
    draw::roundedRect(cr, x, cy - h / 2, w, h, 5);
    draw::linear(cr, 0, cy - h / 2, 0, cy + h / 2, {{0, palette::white}, {1, Color::hex(0xC9D2EA)}});
    draw::fillKeepStroke(cr, 1.5, palette::ink);
    TextStyle t{.size = size, .bold = true, .align = Align::Center, .fill = palette::ink};
    draw::text(cr, fonts, label, x + w / 2, cy, t);
    return w;
}

// A pad button: a small glossy disc (or pill, for the shoulders) with its letter.
double padCap(cairo_t* cr, const Fonts& fonts, const std::string& label, const Tone& tone, double x, double cy) {
    const double h = kPadHeight, w = padWidth(label);
    draw::buttonBody(cr, x, cy - h / 2, w, h, h / 2, tone);
    TextStyle t{.size = 11, .bold = true, .align = Align::Center, .fill = palette::white, .outline = 1.5};
    draw::text(cr, fonts, label, x + w / 2, cy, t);
    return w;
}

// The desktop's key and pad hints, drawn over the help picture (same size, clear elsewhere): a
// cap at the end of each button's row and a line for steering and pause under the rows.
void helpKeys(Context& ctx) {
    Canvas cv(920, 540, ctx.out.scale());
    cairo_t* cr = cv.cr();
    for (int i = 0; i < 5; ++i) {
        const ControlRow& row = kControlRows[i];
        const double y = controlRowY(i);
        const TextStyle d = controlTextStyle();
        const double textEnd = kControlTextX + draw::textWidth(cr, ctx.fonts, row.what, d.size, d.bold);
        // Right-aligned in the box; measured first so that nothing covers the row's text.
        const double keyW = std::max(kCapHeight, draw::textWidth(cr, ctx.fonts, row.key, 12, true) + 10);
        const double x = kControlsRight - 5 - padWidth(row.pad) - 3 - keyW;
        if (x < textEnd + 3) throw std::runtime_error(std::string("help key hint covers the row ") + row.name);
        keyCap(cr, ctx.fonts, row.key, x, y);
        padCap(cr, ctx.fonts, row.pad, row.padTone, x + keyW + 3, y);
    }
    // Steering and pause, centred under the rows.
    const double y = 497;
    struct Part { const char* label; bool key; };
    const Part parts[] = {{"\u2190", true}, {"\u2191", true}, {"\u2193", true}, {"\u2192", true}, {"/", false},
                          {"W", true},     {"A", true},     {"S", true},     {"D", true},     {"steer", false},
                          {"P", true},     {"ESC", true},   {"pause", false}};
    const TextStyle word{.size = 13, .bold = false, .align = Align::Left, .fill = palette::white};
    auto widthOf = [&](const Part& p) {
        return p.key ? std::max(kCapHeight, draw::textWidth(cr, ctx.fonts, p.label, 12, true) + 10)
                     : draw::textWidth(cr, ctx.fonts, p.label, word.size, word.bold);
    };
    double total = 0;
    for (const Part& p : parts) total += widthOf(p) + (p.key ? 3 : 10);
    double x = 240 - total / 2;
    for (const Part& p : parts) {
        if (p.key) {
            x += keyCap(cr, ctx.fonts, p.label, x, y) + 3;
        } else {
            draw::text(cr, ctx.fonts, p.label, x + 3, y, word);
            x += widthOf(p) + 10;
        }
    }
    ctx.out.png(cv, "image", "help_keys.png");
}

// What the rules side of a help picture says: the scene's two captions and the bullets.
struct HelpRules {
    const char* file;
    const char* caption;
    std::vector<std::string> bullets;
    double bulletSize;
    double bulletStep;
};

// Help 920 x 540: controls on the left, rules on the right.
void paintHelpPanel(Context& ctx, const HelpRules& rules) {
    Canvas cv(920, 540, ctx.out.scale());
    cairo_t* cr = cv.cr();
    paintTitledPanel(cv, ctx.fonts, 30, "HOW TO PLAY", 320, palette::yellow);
    for (double x : {30.0, 470.0}) {
        draw::roundedRect(cr, x, 80, 420, 430, 22);
        draw::fill(cr, palette::panelInner.withAlpha(0.85));
    }
    TextStyle section;
    section.size = 22;
    section.outline = 2.5;
    section.fill = palette::gold;
    draw::text(cr, ctx.fonts, "CONTROLS", 240, 106, section);
    draw::text(cr, ctx.fonts, "RULES", 680, 106, section);

    // Joystick picture: ring, knob, finger.
    draw::circle(cr, 90, 176, 40);
    draw::fillAndStroke(cr, Color{1, 1, 1, 0.12}, 3, Color{1, 1, 1, 0.6});
    draw::circle(cr, 108, 164, 16);
    draw::fill(cr, Color::hex(0xC9F4FF));
    const TextStyle t{.size = 17, .bold = true, .align = Align::Left, .maxWidth = 290};
    draw::text(cr, ctx.fonts, "Touch anywhere and drag", 145, 160, t);
    draw::text(cr, ctx.fonts, "to steer your ball.", 145, 186, t);

    const ControlRow* rowsC = kControlRows;
    for (int i = 0; i < 5; ++i) {
        double y = controlRowY(i);
        paintRoundIconButton(cr, 76, y, 22, rowsC[i].tone, rowsC[i].icon, y - 1, 22, 2);
        TextStyle n;
        n.size = 16;
        n.align = Align::Left;
        n.fill = palette::gold;
        draw::text(cr, ctx.fonts, rowsC[i].name, 108, y, n);
        draw::text(cr, ctx.fonts, rowsC[i].what, kControlTextX, y, controlTextStyle());
    }

    // Rules, with a little scene: a big ball eating a smaller one.
    skinAt(cr, 8, 540, 175, 0.32);
    skinAt(cr, 1, 640, 182, 0.19);
    TextStyle gt;
    gt.size = 34;
    gt.outline = 3;
    gt.fill = palette::gold;
    draw::text(cr, ctx.fonts, ">", 592, 180, gt);
    for (int i = 0; i < 6; ++i) {
        double x = 690 + (i % 3) * 22, y = 166 + (i / 3) * 24;
        draw::circle(cr, x, y, 6);
        const Color fc[3] = {palette::pink, palette::lime, palette::cyan};
        draw::fill(cr, fc[i % 3]);
    }
    const TextStyle small{.size = 14, .bold = false, .align = Align::Left, .maxWidth = 120};
    draw::text(cr, ctx.fonts, "Eat food to grow.", 758, 166, small);
    draw::text(cr, ctx.fonts, rules.caption, 758, 190, small);

    for (size_t i = 0; i < rules.bullets.size(); ++i)
        bullet(cr, ctx.fonts, 500, 262 + rules.bulletStep * static_cast<double>(i), rules.bullets[i], rules.bulletSize);
    ctx.out.png(cv, "image", rules.file);
}

void helpPanel(Context& ctx) {
    paintHelpPanel(ctx, {"help_panel.png",
                         "Bigger score wins!",
                         {
                             "Eat food: your score and size grow.",
                             "Touch a ball with a lower score to eat it;",
                             "a ball with a higher score eats you.",
                             "Stay inside the red border of the arena!",
                             "Survive 10 minutes to win the match.",
                             "High scores unlock special skins.",
                         },
                         16,
                         42});
}

// Challenge's own rules, with its numbers taken from the rules the match plays by.
void challengeHelpPanel(Context& ctx) {
    const sim::Rules r = sim::Rules::challengeRules();
    const sim::ChallengeTuning& t = r.challenge;
    const auto whole = [](float v) { return std::to_string(static_cast<int>(std::lround(v))); };
    const std::string shield = whole(t.spawnGuard), grace = whole(t.newcomerSeconds);
    const std::string minutes = whole(static_cast<float>(r.matchSteps) / static_cast<float>(r.stepsPerSecond) / 60.f);
    paintHelpPanel(ctx, {"help_panel_challenge.png",
                         "Bigger ball wins!",
                         {
                             "Size is strength; bigger is slower.",
                             "Cover a smaller ball's centre to eat it.",
                             "Boost, spit and split cost size.",
                             "Bots hunt and flee. The edge is a wall.",
                             shield + " s start shield; bots leave you be " + grace + " s.",
                             "The view zooms out as you grow.",
                             "Minimap: you and the biggest balls.",
                             "Kill feed: who ate whom.",
                             "Survive " + minutes + " minutes to win the match.",
                         },
                         15,
                         27});
}

// The warnings' red-orange face.
constexpr Color kWarningTop = Color::hex(0xFF9A5A), kWarningBottom = Color::hex(0xE8432E);

void tipsPicture(Context& ctx) {
    Canvas cv(460, 130, ctx.out.scale());
    cairo_t* cr = cv.cr();
    draw::softShadow(cr, 8, 12, 444, 108, 26, 6, 0.4);
    paintRimmedPlate(cr, 6, 6, 448, 112, 26, 4, kWarningTop, kWarningBottom);
    // Warning sign.
    cairo_move_to(cr, 66, 30);
    cairo_line_to(cr, 104, 96);
    cairo_line_to(cr, 28, 96);
    cairo_close_path(cr);
    draw::fillAndStroke(cr, palette::gold, 4, palette::ink);
    TextStyle ex;
    ex.size = 40;
    ex.fill = palette::ink;
    draw::text(cr, ctx.fonts, "!", 66, 72, ex);
    TextStyle ts;
    ts.size = 26;
    ts.align = Align::Left;
    ts.outline = 3;
    ts.maxWidth = 320;
    draw::text(cr, ctx.fonts, "Out of the arena!", 122, 46, ts);
    ts.size = 18;
    ts.outline = 2;
    draw::text(cr, ctx.fonts, "Your ball touched the red border.", 122, 82, ts);
    ctx.out.png(cv, "image", "tips_out_of_arena.png");
}

// Shown over every screen while the profile cannot be saved, one picture for each reason. Small
// enough to sit in the menu's bottom left corner, left of the STATS button's label.
void notSavedNotice(Context& ctx) {
    struct Reason {
        const char* file;
        const char* why;
    };
    const Reason reasons[] = {
        {"notice_not_saved.png", "the disk refuses to write it"},
        {"notice_not_saved_in_use.png", "Brevon is open elsewhere"},
        {"notice_not_saved_unreadable.png", "its file cannot be read"},
        {"notice_not_saved_nowhere.png", "there is no folder for it"},
        {"notice_not_saved_no_lock.png", "its lock file is unusable"},
    };
    for (const Reason& r : reasons) {
        Canvas cv(232, 52, ctx.out.scale());
        cairo_t* cr = cv.cr();
        paintRimmedPlate(cr, 2, 2, 228, 48, 14, 2, kWarningTop, kWarningBottom);
        TextStyle ts;
        ts.size = 16;
        ts.outline = 2;
        ts.maxWidth = 212;
        draw::text(cr, ctx.fonts, "Progress is not saved:", 116, 23, ts);
        ts.size = 14;
        ts.bold = false;
        draw::text(cr, ctx.fonts, r.why, 116, 41, ts);
        ctx.out.png(cv, "image", r.file);
    }
}

// Over a menu while what the next screen needs is still loading (a browser's late packs): the
// bar is cut to the share loaded and laid over the track.
void loadingPanel(Context& ctx) {
    Canvas cv(280, 76, ctx.out.scale());
    cairo_t* cr = cv.cr();
    draw::softShadow(cr, 6, 8, 268, 64, 18, 5, 0.4);
    paintRimmedPlate(cr, 4, 4, 272, 68, 18, 3, Color::hex(0x2C5AA8), Color::hex(0x1C3F7A));
    TextStyle ts;
    ts.size = 22;
    ts.outline = 2.5;
    draw::text(cr, ctx.fonts, "Loading\u2026", 140, 30, ts);
    draw::roundedRect(cr, 20, 44, 240, 16, 8);
    draw::fill(cr, Color::hex(0x06102A));
    ctx.out.png(cv, "image", "loading_panel.png");

    Canvas bar(236, 12, ctx.out.scale());
    draw::roundedRect(bar.cr(), 0, 0, 236, 12, 6);
    draw::linear(bar.cr(), 0, 0, 0, 12, {{0, Color::hex(0x6FE07F)}, {1, Color::hex(0x2FB34A)}});
    cairo_fill(bar.cr());
    ctx.out.png(bar, "image", "loading_bar.png");
}

void quitDialog(Context& ctx) {
    Canvas cv(460, 280, ctx.out.scale());
    cairo_t* cr = cv.cr();
    paintTitledPanel(cv, ctx.fonts, 28, "QUIT", 220, palette::red);
    TextStyle ts;
    ts.size = 26;
    ts.outline = 2.5;
    draw::text(cr, ctx.fonts, "Leave Brevon?", 230, 112, ts);
    ts.size = 17;
    ts.bold = false;
    ts.outline = 0;
    ts.fill = Color::hex(0xD0DAFF);
    draw::text(cr, ctx.fonts, "Your coins and skins are saved.", 230, 148, ts);
    ctx.out.png(cv, "image", "dialog_quit.png");
    textButton(ctx.out, ctx.fonts, "btn_quit_yes.png", 160, 64, palette::red, "YES", Icon::Check);
    textButton(ctx.out, ctx.fonts, "btn_quit_no.png", 160, 64, palette::green, "NO", Icon::Close);
}

// Options 560 x 440: the titled panel alone; its rows are pictures of their own, so that a
// platform shows only the rows that apply to it, stacked from the top.
void optionsPanel(Context& ctx) {
    Canvas cv(560, 440, ctx.out.scale());
    paintTitledPanel(cv, ctx.fonts, 28, "OPTIONS", 260, palette::teal);
    ctx.out.png(cv, "image", "options_panel.png");

    // A switch row 492 x 68: icon and caption at the left, the ON / OFF switches go at x 340 and 443.
    const RowStyle row{.x = 0, .width = 492, .height = 68, .radius = 22, .well = palette::panelInner.withAlpha(0.85),
                       .iconX = 38, .iconSize = 36, .iconOutline = 2.5, .textX = 66, .textSize = 22, .textOutline = 2.5,
                       .textMaxWidth = 220};
    const struct { Icon icon; const char* caption; const char* file; } rows[] = {
        {Icon::Expand, "FULL SCREEN", "options_row_fullscreen.png"},
        {Icon::Hand, "FOLLOW POINTER", "options_row_pointer.png"},
    };
    for (const auto& r : rows) {
        Canvas rc(492, 68, ctx.out.scale());
        paintIconRow(rc.cr(), ctx.fonts, 34, r.icon, r.caption, row);
        ctx.out.png(rc, "image", r.file);
    }

    // The key map 492 x 180: two columns of keys and what they do.
    Canvas keys(492, 180, ctx.out.scale());
    cairo_t* cr = keys.cr();
    draw::roundedRect(cr, 0, 0, 492, 180, 22);
    draw::fill(cr, palette::panelInner.withAlpha(0.85));
    TextStyle head{.size = 18, .bold = true, .align = Align::Left, .fill = palette::gold, .outline = 2};
    draw::text(cr, ctx.fonts, "KEYS", 20, 22, head);
    struct Entry { std::vector<const char*> caps; const char* what; };
    const Entry entries[8] = {
        {{"\u2190", "\u2191", "\u2193", "\u2192", "WASD"}, "steer"}, {{"F"}, "shield"},
        {{"SPACE"}, "speed"},                                    {{"G"}, "grow"},
        {{"E"}, "spit"},                                         {{"P", "ESC"}, "pause"},
        {{"Q"}, "split"},                                        {{"F11", "ALT+ENTER"}, "full screen"},
    };
    const TextStyle word{.size = 14, .bold = false, .align = Align::Left, .fill = palette::white};
    for (int i = 0; i < 8; ++i) {
        const double y = 56 + 34 * (i / 2);
        double x = i % 2 ? 262 : 20;
        for (const char* cap : entries[i].caps) x += keyCap(cr, ctx.fonts, cap, x, y) + 3;
        const double right = (i % 2 ? 472 : 246);
        const double room = right - (x + 5);
        if (room < draw::textWidth(cr, ctx.fonts, entries[i].what, word.size, word.bold))
            throw std::runtime_error(std::string("options key map: no room for ") + entries[i].what);
        draw::text(cr, ctx.fonts, entries[i].what, x + 5, y, word);
    }
    ctx.out.png(keys, "image", "options_keys.png");

    textButton(ctx.out, ctx.fonts, "btn_options.png", 190, 52, palette::blue, "OPTIONS", Icon::Gear);
}

} // namespace

void makePanelPictures(Context& ctx) {
    queue(ctx, {infoPanel, helpPanel, challengeHelpPanel, helpKeys, tipsPicture, notSavedNotice, loadingPanel, quitDialog,
                optionsPanel});
}

} // namespace resgen
