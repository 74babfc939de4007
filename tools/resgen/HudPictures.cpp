// The match screen: joystick, the five action buttons, pause button, score and clock plates,
// the ranking board, the end and pause panels with their buttons and the end titles.
#include <cmath>
#include <string>
#include "resgen/ButtonArt.h"
#include "resgen/Jobs.h"
#include "resgen/PanelArt.h"

namespace resgen {

namespace {

void joystick(Context& ctx) {
    {
        Canvas cv(50, 50, ctx.out.scale());
        cairo_t* cr = cv.cr();
        draw::circle(cr, 25, 25, 23);
        // The gradient's inner circle lies up and to the left of the knob's centre, so the light
        // seems to come from there.
        draw::radial(cr, 19, 17, 2, 25, 25, 24,
                     {{0, Color::hex(0xFFFFFF, 0.95)}, {0.7, Color::hex(0xC9F4FF, 0.9)}, {1, Color::hex(0x7FD8FF, 0.9)}});
        draw::fillKeepStroke(cr, 2.5, Color::hex(0x1A5BA8, 0.9));
        draw::circle(cr, 25, 25, 10);
        draw::stroke(cr, 2, Color::hex(0x1A5BA8, 0.35));
        ctx.out.png(cv, "image", "run_move_point.png");
    }
    {
        Canvas cv(120, 120, ctx.out.scale());
        cairo_t* cr = cv.cr();
        draw::circle(cr, 60, 60, 57);
        // The base is fainter in the middle and darker towards the ring. Up to 20 points from the
        // centre it keeps the first stop's alpha of 0.15.
        draw::radial(cr, 60, 60, 20, 60, 60, 58, {{0, Color{0.05, 0.1, 0.2, 0.15}}, {1, Color{0.05, 0.1, 0.2, 0.42}}});
        draw::fillKeepStroke(cr, 3.5, Color{1, 1, 1, 0.6});
        // Four chevrons pointing out.
        for (int i = 0; i < 4; ++i) {
            double a = i * M_PI / 2;
            // Quarter turns put the chevrons 44 from the centre, at (104, 60), (60, 104), (16, 60)
            // and (60, 16).
            double x = 60 + 44 * std::cos(a), y = 60 + 44 * std::sin(a);
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_rotate(cr, a);
            // Drawn with its tip along +x, so rotating by the same angle that placed it turns the
            // tip outwards. The tip ends 47 from the centre, inside the ring of radius 57.
            cairo_move_to(cr, -4, -7);
            cairo_line_to(cr, 3, 0);
            cairo_line_to(cr, -4, 7);
            cairo_restore(cr);
            draw::stroke(cr, 3, Color{1, 1, 1, 0.55});
        }
        ctx.out.png(cv, "image", "run_move_panel.png");
    }
}

void actionButtons(Context& ctx) {
    Output& out = ctx.out;
    roundButton(out, ctx.fonts, "btn_spit.png", 104, 104, palette::orange, Icon::Spit, "SPIT");
    roundButton(out, ctx.fonts, "btn_split.png", 92, 92, palette::blue, Icon::Split, "SPLIT");
    roundButton(out, ctx.fonts, "btn_speed.png", 92, 92, palette::purple, Icon::Bolt, "SPEED");
    // The item buttons are taller than wide: the shield's countdown shows near their top.
    roundButton(out, ctx.fonts, "btn_shield.png", 100, 108, palette::teal, Icon::Shield, "SHIELD");
    roundButton(out, ctx.fonts, "btn_grow.png", 100, 108, palette::green, Icon::Grow, "GROW");
    // The empty caption leaves the button with its icon alone, drawn at 0.46 instead of the
    // default 0.42.
    roundButton(out, ctx.fonts, "btn_pause.png", 64, 64, palette::blue, Icon::Pause, "", 0.46);

    // Stock badge behind the item counts.
    Canvas cv(34, 34, ctx.out.scale());
    cairo_t* cr = cv.cr();
    draw::circle(cr, 17, 17, 15);
    draw::radial(cr, 13, 11, 1, 17, 17, 15, {{0, Color::hex(0xFF8A80)}, {1, Color::hex(0xE53935)}});
    // The white rim reaches 15 + 1.25 = 16.25 from the centre, just inside the 17 available in
    // this 34 point picture.
    draw::fillKeepStroke(cr, 2.5, palette::white);
    out.png(cv, "image", "hud_badge.png");
}

void plates(Context& ctx) {
    {
        Canvas cv(236, 56, ctx.out.scale());
        cairo_t* cr = cv.cr();
        paintPillPlate(cv, 2, Color{0.04, 0.06, 0.16, 0.55}, 2, Color{1, 1, 1, 0.35});
        // The coin covers x from 9 to 49, which is why the left-aligned word starts at 56.
        draw::circle(cr, 29, 28, 20);
        draw::radial(cr, 24, 22, 1, 29, 28, 20, {{0, palette::gold.lighter(0.4)}, {1, palette::goldDeep}});
        cairo_fill(cr);
        // A five-pointed star reaches 13 up but only about 10.5 down, so its centre is one point
        // below the coin's to make it look centred.
        draw::star(cr, 29, 29, 13, 5.5, 5, 0);
        draw::fill(cr, palette::white);
        TextStyle ts;
        ts.size = 13;
        ts.align = Align::Left;
        ts.fill = Color::hex(0xBFD0FF);
        draw::text(cr, ctx.fonts, "SCORE", 56, 28, ts);
        ctx.out.png(cv, "image", "hud_score_bg.png");
    }
    {
        Canvas cv(150, 40, ctx.out.scale());
        paintPillPlate(cv, 2, Color{0.04, 0.06, 0.16, 0.55}, 2, Color{1, 1, 1, 0.35});
        ctx.out.png(cv, "image", "hud_time_bg.png");
    }
}

// 160 x 300: header band at the top, place numbers beside rows at y = 34 + 28 i from the top.
void rankBoard(Context& ctx) {
    Canvas cv(160, 300, ctx.out.scale());
    cairo_t* cr = cv.cr();
    // The inset of 1 leaves room for the outer half of the 2 point rim, which then ends exactly at
    // the picture's border.
    draw::roundedRect(cr, 1, 1, 158, 298, 14);
    draw::fillAndStroke(cr, Color{0.04, 0.06, 0.16, 0.5}, 2, Color{1, 1, 1, 0.3});
    draw::roundedRect(cr, 1, 1, 158, 19, 9);
    draw::fill(cr, Color::hex(0xFFC83D, 0.9));
    TextStyle ts;
    ts.size = 12;
    ts.fill = palette::ink;
    draw::text(cr, ctx.fonts, "TOP 10", 80, 10.5, ts);
    const Color medals[3] = {Color::hex(0xFFD23F), Color::hex(0xD9E2EC), Color::hex(0xE59A5B)};
    for (int i = 0; i < 10; ++i) {
        // The row centres run from 34 to 34 + 28 * 9 = 286, so the last row ends at 298, inside
        // the board's edge at 299. Changing the pitch or the count means rechecking that sum.
        double y = 34 + 28 * i;
        // Rows with an even index, places 1, 3, 5, 7 and 9, get a faint stripe. It is 24 high
        // against a pitch of 28.
        if (i % 2 == 0) {
            draw::roundedRect(cr, 4, y - 12, 152, 24, 8);
            draw::fill(cr, Color{1, 1, 1, 0.06});
        }
        draw::circle(cr, 13, y, 9);
        // The medal array has three entries, so the test on i also guards the index; later places
        // get a faint white disc.
        draw::fill(cr, i < 3 ? medals[i] : Color{1, 1, 1, 0.18});
        TextStyle n;
        // "10" has two digits and gets a smaller size to fit the same disc, 18 points across.
        n.size = i == 9 ? 9 : 11;
        n.fill = i < 3 ? palette::ink : palette::white;
        draw::text(cr, ctx.fonts, std::to_string(i + 1), 13, y, n);
    }
    ctx.out.png(cv, "image", "rank_board.png");

    Canvas bar(250, 28, ctx.out.scale());
    cairo_t* b = bar.cr();
    paintPillPlate(bar, 1, Color{0.04, 0.06, 0.16, 0.6}, 2, Color::hex(0x3CFF6A, 0.6));
    TextStyle hs;
    hs.size = 14;
    hs.fill = Color::hex(0x9DFFB0);
    draw::text(b, ctx.fonts, "#", 14, 14, hs);
    ctx.out.png(bar, "image", "rank_player_bar.png");
}

// Paints the tails, then the plate, then any stars, each over the one before.
void ribbonTitle(Context& ctx, const std::string& file, const std::string& text, const Tone& tone) {
    const int w = 460, h = 110;
    Canvas cv(w, h, ctx.out.scale());
    cairo_t* cr = cv.cr();
    // Ribbon tails.
    for (int side = -1; side <= 1; side += 2) {
        // The tails start at x = 40 and 420, where the plate's sides are with its inset of 40.
        // They reach out to 2 and 458, with the notch at 16 and 444.
        double x = w / 2.0 + side * 190;
        cairo_move_to(cr, x, 38);
        cairo_line_to(cr, x + side * 38, 38);
        cairo_line_to(cr, x + side * 24, 62);
        cairo_line_to(cr, x + side * 38, 86);
        cairo_line_to(cr, x, 86);
        cairo_close_path(cr);
        draw::fillAndStroke(cr, tone.edge, 3, palette::ink);
    }
    // Painted after the tails so that the plate covers the inner part of their rims.
    paintTitlePlate(cr, ctx.fonts, w, 40, 40, tone, text);
    // Little stars for the win.
    if (file == "pass_title.png") {
        for (int i = 0; i < 3; ++i) {
            // The stars stand at x = 186, 230 and 274; the middle one is larger and higher.
            double x = w / 2.0 + (i - 1) * 44, y = i == 1 ? 12 : 17, r = i == 1 ? 13 : 10;
            draw::star(cr, x, y, r, r * 0.45, 5, 0);
            draw::fillAndStroke(cr, palette::gold, 2, palette::ink);
        }
    }
    ctx.out.png(cv, "image", file);
}

// End panel 560 x 400: rows SCORE, KILLS, TIME at 120, 185, 250 from the top; values at x 360.
void endPanel(Context& ctx) {
    Canvas cv(560, 400, ctx.out.scale());
    cairo_t* cr = cv.cr();
    draw::panelBody(cr, 10, 10, 540, 380, 28);
    // The rows share one style so that their wells, icons and words line up. A well 480 wide from
    // x = 40 leaves equal margins in the 560 panel. The designated names must follow the order in
    // which RowStyle declares its members.
    const RowStyle row{.x = 40, .width = 480, .height = 48, .radius = 24, .well = palette::panelInner.withAlpha(0.8),
                       .iconX = 74, .iconSize = 30, .iconOutline = 2.5, .textX = 100, .textSize = 22, .textOutline = 2.5};
    // The rows are 65 apart and 48 high, which leaves 17 between them.
    paintIconRow(cr, ctx.fonts, 120, Icon::Trophy, "SCORE", row);
    paintIconRow(cr, ctx.fonts, 185, Icon::Skull, "KILLS", row);
    paintIconRow(cr, ctx.fonts, 250, Icon::Clock, "TIME", row);
    ctx.out.png(cv, "image", "end_panel.png");
}

// Pause panel 460 x 330 with its header.
void pausePanel(Context& ctx) {
    Canvas cv(460, 330, ctx.out.scale());
    paintTitledPanel(cv, ctx.fonts, 28, "PAUSED", 240, palette::yellow);
    ctx.out.png(cv, "image", "pause_panel.png");
}

void panelButtons(Context& ctx) {
    textButton(ctx.out, ctx.fonts, "btn_continue.png", 260, 76, palette::green, "CONTINUE", Icon::Play);
    textButton(ctx.out, ctx.fonts, "btn_replay.png", 200, 72, palette::blue, "REPLAY", Icon::Replay);
    textButton(ctx.out, ctx.fonts, "btn_menu.png", 200, 72, palette::orange, "MENU", Icon::Home);
}

// The replay viewer's controls and the kept-replay list's buttons.
void replayButtons(Context& ctx) {
    textButton(ctx.out, ctx.fonts, "btn_watch.png", 200, 72, palette::green, "WATCH", Icon::Play);
    // Play and pause share size and tone, so one can replace the other on screen without a visible
    // jump.
    roundButton(ctx.out, ctx.fonts, "btn_rp_play.png", 72, 72, palette::green, Icon::Play, "");
    roundButton(ctx.out, ctx.fonts, "btn_rp_pause.png", 72, 72, palette::green, Icon::Pause, "");
    textButton(ctx.out, ctx.fonts, "btn_rp_slower.png", 64, 56, palette::blue, "-");
    textButton(ctx.out, ctx.fonts, "btn_rp_faster.png", 64, 56, palette::blue, "+");
    textButton(ctx.out, ctx.fonts, "btn_rp_follow.png", 170, 56, palette::purple, "FOLLOW", Icon::Person);
    textButton(ctx.out, ctx.fonts, "btn_rp_leave.png", 150, 56, palette::orange, "LEAVE", Icon::Close);
    textButton(ctx.out, ctx.fonts, "btn_rp_export.png", 150, 56, palette::teal, "EXPORT");
    // The two star pictures differ only in tone, grey for one and yellow for the "on" one; their
    // size and icon must stay the same to swap cleanly.
    roundButton(ctx.out, ctx.fonts, "btn_rp_star.png", 52, 52, palette::grey, Icon::Trophy, "");
    roundButton(ctx.out, ctx.fonts, "btn_rp_star_on.png", 52, 52, palette::yellow, Icon::Trophy, "");
    roundButton(ctx.out, ctx.fonts, "btn_rp_delete.png", 52, 52, palette::red, Icon::Close, "");
    roundButton(ctx.out, ctx.fonts, "btn_rp_open.png", 52, 52, palette::green, Icon::Play, "");
    roundButton(ctx.out, ctx.fonts, "btn_rp_export_small.png", 52, 52, palette::teal, Icon::Check, "");
    textButton(ctx.out, ctx.fonts, "btn_replays.png", 180, 60, palette::purple, "REPLAYS", Icon::Replay);
    Canvas list(820, 470, ctx.out.scale());
    paintTitledPanel(list, ctx.fonts, 28, "REPLAYS", 260, palette::yellow);
    ctx.out.png(list, "image", "replay_list_panel.png");
}

// The viewer's timeline: a bar the match's length across, and the knob on it.
void replayTimeline(Context& ctx) {
    Canvas bar(640, 18, ctx.out.scale());
    // A radius of 8 is half the bar's height of 16, so its ends are full half circles. The 2 point
    // rim just reaches the picture's border.
    draw::roundedRect(bar.cr(), 1, 1, 638, 16, 8);
    draw::fillAndStroke(bar.cr(), palette::panelInner, 2, palette::panelRim);
    ctx.out.png(bar, "image", "rp_timeline.png");
    Canvas knob(30, 30, ctx.out.scale());
    draw::circle(knob.cr(), 15, 15, 12);
    // With its rim the knob reaches 13.5 from the centre, leaving 1.5 clear on every side of the
    // 30 point picture.
    draw::fillAndStroke(knob.cr(), palette::gold, 3, palette::ink);
    ctx.out.png(knob, "image", "rp_knob.png");
}

} // namespace

// Each job paints on canvases of its own and shares only ctx with the others, so none depends on
// another's picture. The tasks added here hold ctx by reference, so it must stay alive until they
// have run.
void makeHudPictures(Context& ctx) {
    queue(ctx, {joystick, actionButtons, plates, rankBoard});
    // ribbonTitle needs more than the context, so its calls are wrapped in lambdas instead of
    // going into the queue lists, which name functions taking only ctx.
    ctx.tasks.add([&ctx] { ribbonTitle(ctx, "pass_title.png", "YOU SURVIVED!", palette::green); });
    ctx.tasks.add([&ctx] { ribbonTitle(ctx, "over_title.png", "GAME OVER", palette::red); });
    queue(ctx, {endPanel, pausePanel, panelButtons, replayButtons, replayTimeline});
}

} // namespace resgen
