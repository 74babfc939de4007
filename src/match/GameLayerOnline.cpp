// The match screen on an online room: the client steps instead of a world, the room's mirror
// is what the views, HUD and board read.
#include <cstdio>
#include "engine/media/Sprite.h"
#include "match/GameLayer.h"
#include "match/ChallengeHud.h"
#include "match/JoyStick.h"
#include "screen/SceneManager.h"
#include "screen/SoundManager.h"
#include "screen/UIUtils.h"
#include "util/NumberText.h"
#include "world/SnakeMap.h"

namespace {

// Seconds the end panel takes to open and to close.
constexpr float kDialogSeconds = 0.2f;
// A press of the speed button online: a sprint of this many steps (the room renews it per command).
constexpr int kSprintSteps = 60;

// The labels come from the layout by name and may be missing, so a null one is skipped.
void setText(kite::ui::TextAtlas* label, int value) {
    if (label) label->setString(toString<int>(value));
}

void hide(kite::Node* root, const char* name) {
    if (kite::Node* n = root ? UIUtils::seekNodeByName(root, name) : nullptr) n->setVisible(false);
}

} // namespace

// The client is moved in before init runs, so isOnline() already answers true while the screen is
// being built. A null client gives no layer.
GameLayer* GameLayer::createOnlineLayer(std::unique_ptr<online::OnlineClient> client) {
    if (!client) return nullptr;
    GameLayer* layer = kite::createAutoreleased<GameLayer>([&client](GameLayer& l) {
        l.online = std::move(client);
        return l.init();
    });
    if (layer) layer->setName("GameLayer");
    return layer;
}

// The switch has no default; the return after it catches a value outside the listed ones and shows
// it as a lost connection.
const char* GameLayer::problemPicture(online::Problem problem) {
    using online::Problem;
    switch (problem) {
    case Problem::None: return "";
    case Problem::Unreachable: return "online_title_unreachable.png";
    case Problem::UpdateNeeded: return "online_title_update.png";
    case Problem::NoSuchRoom: return "online_title_no_room.png";
    case Problem::RoomFull: return "online_title_full.png";
    case Problem::Closing: return "online_title_closing.png";
    case Problem::Busy: return "online_title_busy.png";
    case Problem::Lost: return "online_title_lost.png";
    }
    return "online_title_lost.png";
}

void GameLayer::setUpOnline() {
    // Nothing here is in the player's stock: the room's items are its own (shield and grow once
    // a life), and a life is not a match of the profile (no coins, no records, no replay).
    for (kite::ui::TextAtlas* stock : {labelShieldStock, labelGrowStock})
        if (stock) stock->setVisible(false);
    hide(layoutRoot, "btn_end_replay");
    hide(layoutRoot, "btn_end_watch");
    hide(layoutRoot, "btn_pause_replay");
    // The notice stays up until stepOnline first finds a player in the mirrored world, or until
    // showOnlineEnd takes it down.
    onlineNotice = kite::Sprite::create("online_connecting.png");
    if (onlineNotice) {
        onlineNotice->setPosition(512.f, 288.f);
        addChild(onlineNotice, 200);
    }
}

// One frame of the room: send the command, handle ended lives and the status, then bring the
// mirror up to date and redraw from it. The early returns leave the views and HUD as they were
// while there is no view or no player.
void GameLayer::stepOnline() {
    if (joyStick && joyStick->isSteering()) heldDirection = joyStick->getDirection();
    sim::Command c = takeCommand(true, heldDirection);
    // takeCommand hands over a press only once, so the counter stretches it over many commands. A
    // press sets 60: this command and the next 59 carry speedUp, the 61st does not. A new press
    // starts again at 60, and slowDown in the same step wins because it is tested last.
    if (c.speedUp) sprintSteps = kSprintSteps;
    if (c.slowDown) sprintSteps = 0;
    c.speedUp = sprintSteps > 0;
    if (sprintSteps > 0) --sprintSteps;
    online->step(c);

    // Ended lives come before the status check, so a final result arriving in the same step
    // overwrites the life panel instead of being covered by it.
    for (const net::LifeOver& life : online->takeEndedLives()) showLifeOver(life);
    const online::OnlineStatus status = online->status();
    if (status == online::OnlineStatus::Refused || status == online::OnlineStatus::Failed ||
        status == online::OnlineStatus::Over) {
        showOnlineEnd();
    } else if (lifePanelShown && status == online::OnlineStatus::Playing) {
        lifePanelShown = false;
        UIUtils::hideDialog(panelPause, "img_end", kDialogSeconds);
    }
    if (!online->state().view()) return;
    // The rules go first because they may replace the mirror; following the room before that would
    // fill one about to be thrown away.
    followRoomRules();
    mirror->follow(*online);
    if (!world->player()) return;
    if (onlineNotice) {
        onlineNotice->removeFromParentAndCleanup(true);
        onlineNotice = nullptr;
    }
    handleEvents();
    if (snakeMap) snakeMap->sync(*world);
    if (challengeHud) challengeHud->follow(*world);
    showClock();
    if (world->shownScore() != score) {
        score = world->shownScore();
        if (labelScore) labelScore->setString(toString<int>(score));
    }
}

void GameLayer::followRoomRules() {
    const sim::Rules& room = online->rules();
    const sim::Rules& shown = world->rules();
    // Only a change of mode or step rate rebuilds the mirror; otherwise this returns on every
    // step.
    if (room.mode == shown.mode && room.stepsPerSecond == shown.stepsPerSecond) return;
    // This destroys the old mirror together with its world, so "shown" must not be read from here
    // on, and world has to point into the new mirror before the views use it.
    mirror = std::make_unique<online::RoomMirror>(room);
    world = &mirror->world();
    if (snakeMap) snakeMap->rebuild(*world);
    fitHudToRules();
    // Back to the field's starting value, so the next showClock writes the label afresh.
    shownClockSeconds = -2;
}

void GameLayer::showOnlinePanel(const std::string& title, int lifeScore, int lifeKills, int lifeSeconds, int place) {
    UIUtils::showDialog(panelPause, "img_end", kDialogSeconds);
    endTitle = title;
    if (imgTitle) imgTitle->loadTexture(endTitle);
    setText(labelBestScore, lifeScore);
    setText(labelKillNum, lifeKills);
    setText(labelCoinNum, 0);
    // showPlaceAndCoins takes no arguments, so the place and the zero coins are stored in the
    // members before the call.
    rankNum = place;
    coin = 0;
    showPlaceAndCoins();
    char text[16];
    // Minutes wrap at 100 to keep two digits: 125 seconds give "02:05", 6000 give "00:00".
    std::snprintf(text, sizeof text, "%02d:%02d", lifeSeconds / 60 % 100, lifeSeconds % 60);
    if (endTimeLabel) endTimeLabel->setString(text);
}

void GameLayer::showLifeOver(const net::LifeOver& life) {
    SoundManager::getInstance()->playEffectMusic("ef_fail.mp3");
    lifePanelShown = true;
    // Kept in the member as well, since showOnlineEnd takes its kills from there.
    killNum = static_cast<int>(life.kills);
    showOnlinePanel("online_title_respawn.png", static_cast<int>(life.score), killNum, static_cast<int>(life.seconds),
                    static_cast<int>(life.place));
}

void GameLayer::showOnlineEnd() {
    // stepOnline calls this on every step while the ended status lasts; the flag lets the panel
    // and sound happen once.
    if (onlineEnded) return;
    onlineEnded = true;
    isGameOver = true;
    if (onlineNotice) {
        onlineNotice->removeFromParentAndCleanup(true);
        onlineNotice = nullptr;
    }
    const online::Problem problem = online->problem();
    // With a problem there is no result to show, so its picture goes up with zeros and no success
    // sound.
    if (problem != online::Problem::None) {
        onlineProblem = problemPicture(problem);
        showOnlinePanel(onlineProblem, 0, 0, 0, 0);
        return;
    }
    // The match is over: the place the room's final board gives the player.
    const int place = static_cast<int>(online->finalPlace());
    SoundManager::getInstance()->playEffectMusic("ef_succ.mp3");
    showOnlinePanel("pass_title.png", world->shownScore(), killNum, 0, place);
}
