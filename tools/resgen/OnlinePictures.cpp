// The online menu: its button on the main menu, the panel, its buttons, a character map for
// links and room codes, and the titles that say what happened to a room.
#include <string>
#include "resgen/ButtonArt.h"
#include "resgen/Jobs.h"
#include "resgen/PanelArt.h"

namespace resgen {

namespace {

// Glyphs of ' ' .. '~' (95 characters) in one row of 16 x 26 cells.
void characterMap(Context& ctx) {
    const int w = 16, h = 26, first = 32, count = 95;
    Canvas cv(w * count, h, ctx.out.scale());
    cairo_t* cr = cv.cr();
    TextStyle ts;
    ts.size = 19;
    ts.outline = 2.5;
    ts.outlineColor = palette::ink;
    ts.fill = palette::white;
    ts.maxWidth = w - 1;
    for (int i = 1; i < count; ++i) draw::text(cr, ctx.fonts, std::string(1, static_cast<char>(first + i)), i * w + w / 2.0, h / 2.0, ts);
    ctx.out.png(cv, "image", "online_chars.png");
}

void panel(Context& ctx) {
    Canvas cv(660, 460, ctx.out.scale());
    paintTitledPanel(cv, ctx.fonts, 28, "ONLINE", 300, palette::yellow);
    ctx.out.png(cv, "image", "online_panel.png");
}

void buttons(Context& ctx) {
    menuButton(ctx.out, ctx.fonts, "btn_online.png", palette::green, Icon::Person, "ONLINE");
    textButton(ctx.out, ctx.fonts, "btn_online_quick.png", 280, 72, palette::green, "QUICK PLAY", Icon::Play);
    textButton(ctx.out, ctx.fonts, "btn_online_friends.png", 280, 72, palette::blue, "FRIENDS", Icon::Person);
    textButton(ctx.out, ctx.fonts, "btn_online_join.png", 280, 72, palette::purple, "JOIN CODE", Icon::Hand);
    textButton(ctx.out, ctx.fonts, "btn_online_host.png", 280, 72, palette::orange, "HOST", Icon::Home);
    textButton(ctx.out, ctx.fonts, "btn_online_play.png", 220, 72, palette::green, "PLAY", Icon::Play);
}

// A title of the end panel's size (460 x 110), a word on a candy plate.
void title(Context& ctx, const std::string& file, const std::string& text, const Tone& tone) {
    const int w = 460, h = 110;
    Canvas cv(w, h, ctx.out.scale());
    paintTitlePlate(cv.cr(), ctx.fonts, w, 30, 36, tone, text);
    ctx.out.png(cv, "image", file);
}

void titles(Context& ctx) {
    title(ctx, "online_title_respawn.png", "BACK IN A MOMENT", palette::blue);
    title(ctx, "online_title_unreachable.png", "NO SERVER THERE", palette::red);
    title(ctx, "online_title_update.png", "UPDATE THE GAME", palette::orange);
    title(ctx, "online_title_no_room.png", "NO SUCH ROOM", palette::red);
    title(ctx, "online_title_full.png", "ROOM IS FULL", palette::orange);
    title(ctx, "online_title_closing.png", "SERVER CLOSING", palette::orange);
    title(ctx, "online_title_busy.png", "SERVER BUSY", palette::orange);
    title(ctx, "online_title_lost.png", "CONNECTION LOST", palette::red);
    title(ctx, "online_title_host_failed.png", "CANNOT HOST", palette::red);
    title(ctx, "online_connecting.png", "CONNECTING...", palette::teal);
}

} // namespace

void makeOnlinePictures(Context& ctx) { queue(ctx, {characterMap, panel, buttons, titles}); }

} // namespace resgen
