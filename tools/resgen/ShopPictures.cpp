// The skin shop: panel, tabs, the cell card (normal and selected), lock, state buttons, coin.
#include <cmath>
#include "resgen/ButtonArt.h"
#include "resgen/Jobs.h"
#include "resgen/PanelArt.h"

namespace resgen {

namespace {

void shopPanel(Context& ctx) {
    Canvas cv(1000, 540, ctx.out.scale());
    cairo_t* cr = cv.cr();
    paintTitledPanel(cv, ctx.fonts, 30, "SKINS", 260, palette::yellow);
    // The strip's well.
    draw::roundedRect(cr, 22, 100, 956, 378, 20);
    draw::fill(cr, palette::panelInner.withAlpha(0.9));
    ctx.out.png(cv, "image", "shop_panel.png");
}

// Tabs: the normal picture is the inactive tab, the disabled one the tab now shown (the shop
// disables the tab of the current view).
void tabs(Context& ctx) {
    textButton(ctx.out, ctx.fonts, "tab_all.png", 210, 60, palette::grey, "ALL SKINS");
    textButton(ctx.out, ctx.fonts, "tab_all_on.png", 210, 60, palette::yellow, "ALL SKINS");
    textButton(ctx.out, ctx.fonts, "tab_mine.png", 210, 60, palette::grey, "MY SKINS");
    textButton(ctx.out, ctx.fonts, "tab_mine_on.png", 210, 60, palette::yellow, "MY SKINS");
}

// A light card 200 x 330, so the requirement text (tinted black or red) reads on it.
void card(Context& ctx, const char* file, bool selected) {
    Canvas cv(200, 330, ctx.out.scale());
    cairo_t* cr = cv.cr();
    const double m = selected ? 4 : 7;
    if (selected) {
        draw::roundedRect(cr, 1, 1, 198, 328, 26);
        draw::fill(cr, palette::gold.withAlpha(0.45));
    }
    draw::roundedRect(cr, m, m, 200 - 2 * m, 330 - 2 * m, 22);
    draw::fill(cr, selected ? palette::goldDeep : palette::ink);
    double b = selected ? 5 : 4;
    draw::roundedRect(cr, m + b, m + b, 200 - 2 * (m + b), 330 - 2 * (m + b), 18);
    draw::linear(cr, 0, 0, 0, 330, {{0, Color::hex(0xF2F5FF)}, {0.6, Color::hex(0xE1E8FF)}, {1, Color::hex(0xC9D4F7)}});
    cairo_fill(cr);
    // A soft spotlight behind the ball.
    draw::radial(cr, 100, 112, 10, 100, 112, 95,
                 {{0, selected ? Color::hex(0xFFF3B0, 0.95) : Color::hex(0xFFFFFF, 0.9)}, {1, Color::hex(0xFFFFFF, 0)}});
    draw::circle(cr, 100, 112, 95);
    cairo_fill(cr);
    // Name shelf.
    draw::roundedRect(cr, 22, 188, 156, 40, 14);
    draw::fill(cr, Color::hex(0x2E3A78, 0.14));
    ctx.out.png(cv, "image", file);
}

void lockPicture(Context& ctx) {
    Canvas cv(90, 90, ctx.out.scale());
    cairo_t* cr = cv.cr();
    draw::circle(cr, 45, 45, 42);
    draw::fill(cr, Color{0.05, 0.07, 0.18, 0.55});
    IconStyle is;
    is.fill = palette::gold;
    is.outlineWidth = 3;
    drawIcon(cr, Icon::Lock, 45, 47, 54, is);
    ctx.out.png(cv, "image", "lock.png");
}

void stateButtons(Context& ctx) {
    textButton(ctx.out, ctx.fonts, "mall_skin_btn1.png", 150, 52, palette::green, "USE");
    textButton(ctx.out, ctx.fonts, "mall_skin_btn2.png", 150, 52, palette::blue, "IN USE", Icon::Check);
    textButton(ctx.out, ctx.fonts, "mall_skin_btn3.png", 150, 52, palette::purple, "REWARD", Icon::Trophy);
}

void coin(Context& ctx) {
    Canvas cv(36, 36, ctx.out.scale());
    IconStyle is;
    is.outlineWidth = 2;
    drawIcon(cv.cr(), Icon::Coin, 18, 18, 32, is);
    ctx.out.png(cv, "image", "icon_coin.png");
}

} // namespace

void makeShopPictures(Context& ctx) {
    queue(ctx, {shopPanel, tabs});
    ctx.tasks.add([&ctx] { card(ctx, "shop_cell.png", false); });
    ctx.tasks.add([&ctx] { card(ctx, "shop_cell_sel.png", true); });
    queue(ctx, {lockPicture, stateButtons, coin});
}

} // namespace resgen
