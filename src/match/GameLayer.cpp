/*
 * Runs the match screen in one of three ways, chosen by which member is set: a replay being
 * watched, an online room, or a match of its own. In each, a borrowed world pointer names the
 * simulation and the arena map, clock, labels and ranking rows are drawn from it. In a match of
 * its own, button presses gather in one pending command, update builds the commands, records them,
 * steps the world, and then handles the events of that step before syncing the view. The layout
 * must be loaded and the world chosen before the map and the board are built, so the order inside
 * init matters. When the match ends, its results go to the profile and the recording is stored,
 * from where the same class can play it back as a viewer.
 */
#include "match/GameLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "screen/SaveNotice.h"
#include "screen/SceneManager.h"
#include "screen/SoundManager.h"
#include "screen/UIUtils.h"
#include "engine/actions/Actions.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/input/EventDispatcher.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Panel.h"
#include "host/Host.h"
#include "host/HostEvents.h"
#include "match/ChallengeHud.h"
#include "match/DesktopControls.h"
#include "match/JoyStick.h"
#include "match/ReplayControls.h"
#include "profile/DataManager.h"
#include "profile/ReplayStore.h"
#include "util/NumberText.h"
#include "world/SnakeMap.h"

// Raised to have the item stock read again; update reads and clears it in one atomic exchange, so
// a request raised between the read and the clear is not lost.
std::atomic<bool> GameLayer::stockChanged{false};

namespace {

const char* const kLogTag = "GameLayer";
constexpr float kDialogSeconds = 0.2f;
constexpr uint8_t kReadyOpacity = 255;
constexpr uint8_t kInUseOpacity = 128;

// Name strips of "skin_player_name.png": 230 x 25 each, name 1 at the top.
const char* const kNamePicture = "skin_player_name.png";
constexpr float kNameWidth = 230.f;
constexpr float kNameHeight = 25.f;
constexpr float kNameScale = 0.7f;
constexpr float kRankX = 75.f;
constexpr float kRankTopY = 266.f;
// Row i of the board sits at kRankTopY - kRankStep * i: the first at 266, the tenth at 266 - 28 *
// 9 = 14.
constexpr float kRankStep = 28.f;
// Names run from 1 to this value and index rankSprites directly, so that array needs one slot more
// than this.
constexpr int kMaxNameIndex = 40;
// The board shows this many rows (Classic's ten balls fill it exactly).
constexpr size_t kRankRows = 10;
constexpr float kTipSeconds = 2.f;

// Score needed in one match to open achievement skin 11 + k, for the stored position k.
constexpr int kAchiScores[] = {1000, 5000, 9999, 30000, 50000, 88888};
// Must equal the number of entries in kAchiScores: gameOver uses it as the bound when it walks the
// table.
constexpr int kAchiCount = 6;
constexpr int kFirstAchiSkin = 11;

// The panel kind is only checked: the screen uses panels as plain containers.
kite::Node* checkPanel(kite::Node* node, const char* name) {
    if (!node) {
        kite::logWarning(kLogTag, "layout GameLayer.csb has no node \"%s\"", name);
    } else if (!dynamic_cast<kite::ui::Panel*>(node)) {
        kite::logWarning(kLogTag, "layout node \"%s\" is a %s, expected a Panel", name, node->kindName());
    }
    // The node comes back even when its kind is wrong, so a caller may use it as a plain Node but
    // must not cast it to a Panel unchecked.
    return node;
}

// A null parent is taken as a missing child, so one absent panel also logs a warning for each
// child looked up in it.
kite::Node* directChild(kite::Node* parent, const char* name) {
    return checkPanel(parent ? parent->getChildByName(name) : nullptr, name);
}

void setLabel(kite::ui::TextAtlas* label, const std::string& text) {
    if (label) label->setString(text);
}

} // namespace

GameLayer* GameLayer::createLayer() {
    GameLayer* layer = kite::createAutoreleased<GameLayer>([](GameLayer& l) { return l.init(); });
    if (layer) layer->setName("GameLayer");
    return layer;
}

// Opens the recording before any screen is built, so one that cannot be played costs no layer. On
// failure the result is null and problem is there to carry the reason.
GameLayer* GameLayer::createWatchLayer(replay::Replay recorded, std::string& problem) {
    auto opened = std::make_unique<replay::ReplayPlayback>();
    if (!opened->open(std::move(recorded), problem)) return nullptr;
    GameLayer* layer = kite::createAutoreleased<GameLayer>([&opened](GameLayer& l) {
        // The playback must be in place before init runs: init and initMap test it to leave out
        // the joystick and the recorder and to take the replay's world.
        l.playback = std::move(opened);
        return l.init();
    });
    if (!layer) {
        problem = "the viewer could not be built";
        return nullptr;
    }
    layer->setName(kWatchName);
    return layer;
}

bool GameLayer::init() {
    // initData, initUI and the touch handlers.
    if (!BaseLayer::init()) return false;
    // initUI has no result to return, so this flag is how a layout that failed to load makes the
    // whole creation fail.
    if (!layoutLoaded) return false;

    // Comes before DesktopControls::create below, which is handed the joyStick pointer as it
    // stands at that moment.
    if (!playback) loadJoyStick();
    refresh();
    initMap();
    if (!snakeMap) return false;
    // Needs the world that initMap chose, as the player's name strip is taken from its ball.
    initRank();
    // The viewer stops here: without the key listener and the desktop controls below, the pause
    // keys and the steering keys do not reach a replay.
    if (playback) {
        setUpWatching();
        scheduleUpdate();
        return true;
    }
    if (online) setUpOnline();

    auto* keys = kite::KeyListener::create();
    keys->onKeyReleased = [this](kite::KeyCode key) { onKeyReleased(key); };
    kite::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, this);
    if (DesktopControls* controls = DesktopControls::create(this, joyStick)) addChild(controls);

    scheduleUpdate();
    return true;
}

void GameLayer::initData() {
    DataManager* data = DataManager::getInstance();
    shieldStock = static_cast<float>(data->getItemStock(1));
    growStock = static_cast<float>(data->getItemStock(2));
    isTouching = false;
    isPause = false;
    isGameOver = false;
    score = 0;
    coin = 1;
    killNum = 0;
    // The place initRank writes on the label until the first board change brings the world's own.
    rankNum = 15;
    // Null means that a name has no strip yet; placeRankRows makes each one when the name first
    // appears on the board.
    std::fill(std::begin(rankSprites), std::end(rankSprites), nullptr);
}

kite::ui::TextAtlas* GameLayer::findLabel(const char* name) {
    kite::Node* node = UIUtils::seekNodeByName(layoutRoot, name);
    auto* label = dynamic_cast<kite::ui::TextAtlas*>(node);
    if (!node) {
        kite::logWarning(kLogTag, "layout GameLayer.csb has no node \"%s\"", name);
    } else if (!label) {
        kite::logWarning(kLogTag, "layout node \"%s\" is a %s, expected a TextAtlas", name, node->kindName());
    }
    return label;
}

void GameLayer::initUI() {
    layoutRoot = kite::ui::LayoutLoader::load("GameLayer.csb");
    if (!layoutRoot) {
        kite::logLine(kLogTag, "cannot load GameLayer.csb: no match screen", kite::LogLevel::Error);
        return;
    }
    layoutLoaded = true;
    addChild(layoutRoot);

    panelGame = directChild(layoutRoot, "panel_game");
    panelPause = directChild(layoutRoot, "panel_pause");
    imgEnd = directChild(panelPause, "img_end");
    imgPause = directChild(panelPause, "img_pause");
    panelJoystick = directChild(panelGame, "panel_joystick");
    panelPlay = directChild(panelGame, "panel_play");
    // The HUD over the arena changes a few times a second at most: kept drawn, redrawn when
    // a part of it changes (the arena and a held stick move every frame and are drawn as usual).
    if (panelGame) panelGame->setKeepsChildrenComposed(true);

    panelRankName = checkPanel(UIUtils::seekNodeByName(layoutRoot, "panel_rank_name"), "panel_rank_name");
    panelRankPlayer = checkPanel(UIUtils::seekNodeByName(layoutRoot, "panel_rank_player"), "panel_rank_player");

    // One handler serves all five buttons; dealButtonTouch tells them apart by node name, so
    // renaming a node in the layout cuts its button off.
    auto touch = [this](kite::Ref* sender, kite::ui::TouchEventType type) { dealButtonTouch(sender, type); };
    shieldButton = UIUtils::initButtonTouch(layoutRoot, "btn_wudi", touch);
    growButton = UIUtils::initButtonTouch(layoutRoot, "btn_chengzhang", touch);
    speedUpButton = UIUtils::initButtonTouch(layoutRoot, "btn_release", touch);
    spitButton = UIUtils::initButtonTouch(layoutRoot, "btn_addSpeed", touch);
    splitButton = UIUtils::initButtonTouch(layoutRoot, "btn_spitbody", touch);

    labelShieldStock = findLabel("atlasLabel_wudi_num");
    labelGrowStock = findLabel("atlasLabel_chengzhang_num");
    labelScore = findLabel("atlasLabel_score");
    labelRank = findLabel("atlasLabel_rank");
    labelKillNum = findLabel("atlasLabel_killNum");
    labelCoinNum = findLabel("atlasLabel_coinNum");
    if (labelCoinNum) labelCoinNum->setVisible(false);
    labelBestScore = findLabel("atlasLabel_bestScore");
    labelTime = findLabel("atlasLabel_Time");

    // Character maps start at '0'; glyph 10 is ':'.
    endTimeLabel = kite::LabelAtlas::create("00:00", "num8.png", 18, 24, '0');
    if (endTimeLabel) {
        endTimeLabel->setAnchorPoint({0.5f, 0.5f});
        if (labelTime) endTimeLabel->setPosition(labelTime->getPosition());
        if (imgEnd) imgEnd->addChild(endTimeLabel);
    }
    clockLabel = kite::LabelAtlas::create("10:00", "num5.png", 20, 27, '0');
    if (clockLabel) {
        clockLabel->setAnchorPoint({0.5f, 1.f});
        clockLabel->setPosition(visibleSize.width / 2.f, visibleSize.height - 5.f);
        if (panelGame) panelGame->addChild(clockLabel);
    }
    shieldCountdown = kite::LabelAtlas::create("1:00", "num1.png", 12, 17, '0');
    if (shieldCountdown) {
        shieldCountdown->setAnchorPoint({0.5f, 0.5f});
        shieldCountdown->setVisible(false);
        if (shieldButton) {
            // The countdown is the button's child, so this position counts from the button's own
            // corner: centred across, 85 up.
            shieldCountdown->setPosition(shieldButton->getContentSize().width / 2.f, 85.f);
            shieldButton->addChild(shieldCountdown);
        }
    }

    kite::Node* title = UIUtils::seekNodeByName(layoutRoot, "img_title");
    imgTitle = dynamic_cast<kite::ui::ImageView*>(title);
    if (!imgTitle) kite::logLine(kLogTag, "layout GameLayer.csb has no ImageView \"img_title\"", kite::LogLevel::Warning);

    auto click = [this](kite::Ref* sender) { dealButtonClick(sender); };
    for (const char* name :
         {"btn_set", "btn_end_replay", "btn_end_watch", "btn_end_back", "btn_pause_replay", "btn_pause_back"}) {
        UIUtils::initButtonClick(layoutRoot, name, click);
    }
    // Kept in a member, unlike the other click buttons, because togglePause presses it from the
    // keyboard or the pad.
    btnPauseContinue = UIUtils::initButtonClick(layoutRoot, "btn_pause_continue", click);
}

// Reads both stocks from the profile again and drops the copies held here. useShield and useGrow
// lower the copy and the profile together, so a refresh after a use does not give the item back.
void GameLayer::refresh() {
    DataManager* data = DataManager::getInstance();
    shieldStock = static_cast<float>(data->getItemStock(1));
    growStock = static_cast<float>(data->getItemStock(2));
    setLabel(labelShieldStock, floatToText(shieldStock));
    setLabel(labelGrowStock, floatToText(growStock));
}

// Sets world to a simulation owned elsewhere in the layer: by the playback, the mirror or
// ownWorld. The pointer owns nothing, so whatever replaces one of those owners must set it again.
void GameLayer::initMap() {
    if (playback) {
        world = &playback->world();
    } else if (online) {
        // The room's rules are known once it answers; until then it is shown as the client
        // expects it (Challenge), and remade on the room's word (followRoomRules).
        mirror = std::make_unique<online::RoomMirror>(online->rules());
        world = &mirror->world();
    } else {
        DataManager* profile = DataManager::getInstance();
        sim::MatchSetup setup;
        // The match draws on from the process's one sequence, so a seeded run is the same run.
        setup.randomState = kite::random::state();
        setup.playerSkin = profile->getSkinInUse();
        setup.playerName = profile->getNameIndex();
        setup.rules = profile->getGameMode() == 1 ? sim::Rules::challengeRules() : sim::Rules::classic();
        ownWorld = std::make_unique<sim::World>(setup);
        world = ownWorld.get();
        // Building the world may already have drawn random numbers, so the process's sequence is
        // moved on to where the world's generator stands.
        kite::random::setState(world->generator().state());
        // The recorder gets the very setup the world was built from, starting random state
        // included. The viewer and online branches make none, so they keep no replay.
        recorder = std::make_unique<replay::ReplayRecorder>(setup, setup.rules.mode, BREVON_VERSION,
                                                            static_cast<int64_t>(std::time(nullptr)));
    }

    SnakeMap* map = SnakeMap::createSnakeMap();
    snakeMap = map;
    if (!map) {
        kite::logLine(kLogTag, "cannot create the arena map", kite::LogLevel::Error);
        return;
    }
    // Synced before it joins the scene, so the map already shows the world's state when it is
    // first drawn.
    map->sync(*world);
    if (panelPlay) {
        panelPlay->addChild(map);
    } else {
        addChild(map, -1);
    }
    fitHudToRules();
}

// Can be called again whenever the rules change: it removes the Challenge display in a Classic
// world, adds it in a Challenge world, and leaves one that is already there alone.
void GameLayer::fitHudToRules() {
    if (!world->isChallenge()) {
        if (challengeHud) challengeHud->removeFromParentAndCleanup(true);
        // The scene graph owned the node just removed, so the pointer must be cleared or stepWorld
        // would go on calling it.
        challengeHud = nullptr;
        return;
    }
    if (challengeHud || !panelGame) return;
    challengeHud = ChallengeHud::create(panelRankName);
    if (challengeHud) panelGame->addChild(challengeHud, 1);
}

void GameLayer::update(float) {
    // The host's resume asks for the stock again, whatever state the match is in.
    if (stockChanged.exchange(false)) refresh();
    if (playback) {
        stepReplay();
    } else if (online) {
        stepOnline();
    } else {
        stepWorld();
    }
}

void GameLayer::stepWorld() {
    // One command per ball of the player, all steered by the stick; the items go with the first.
    const bool steering = joyStick && joyStick->isSteering();
    const kite::Vec2 direction = steering ? joyStick->getDirection() : kite::Vec2();
    commands.clear();
    for (const sim::Ball& b : world->balls()) {
        // Balls with ai set get no entry, so the commands stand in the order in which the player's
        // own balls appear in the world's list.
        if (b.ai) continue;
        sim::Command c;
        c.steer = steering;
        c.direction = direction;
        commands.push_back(c);
    }
    // Taken even when the player has no ball at this moment: the presses are then dropped and not
    // saved up for a later step.
    const sim::Command pressed = takeCommand(steering, direction);
    if (!commands.empty()) commands.front() = pressed;
    // Noted before the step, so the commands and the paused flag in the recording are the ones
    // this step runs with.
    if (recorder) recorder->noteStep(commands, world->isPaused());
    world->step(commands);
    // Hands the generator's state back after each step, so random draws elsewhere in the process
    // carry on from the match's sequence.
    kite::random::setState(world->generator().state());
    handleEvents();
    if (snakeMap) snakeMap->sync(*world);
    if (challengeHud) challengeHud->follow(*world);
    showClock();
    showShieldCountdown();
    // The label is written only on a change, because each change to the HUD makes its kept picture
    // be drawn again.
    if (world->shownScore() != score) {
        score = world->shownScore();
        setLabel(labelScore, toString<int>(score));
    }
}

// Turns the presses gathered since the last step into one command and empties the store. The
// steering is passed in and not stored, since it is read afresh for each step.
sim::Command GameLayer::takeCommand(bool steering, kite::Vec2 direction) {
    sim::Command c;
    c.steer = steering;
    c.direction = direction;
    c.speedUp = pending.speedUp;
    c.slowDown = pending.slowDown;
    c.spit = pending.spit;
    c.split = pending.split;
    c.shield = pending.shield;
    c.grow = pending.grow;
    // A press goes out once.
    pending = sim::Command();
    return c;
}

void GameLayer::handleEvents() {
    // The watching branch returns before the switch, so a replayed end of match cannot open the
    // end panel or add to the profile a second time.
    if (playback) {
        // Watching: the HUD and the board follow the match; no sound, no profile, no panels.
        for (const sim::Event& e : world->events()) {
            if (e.kind == sim::EventKind::BoardChanged) placeRankRows();
            if (e.kind == sim::EventKind::ItemStarted && e.item == sim::Item::Shield && shieldCountdown)
                shieldCountdown->setVisible(true);
            if (e.kind == sim::EventKind::ItemEnded && e.item == sim::Item::Shield && shieldCountdown)
                shieldCountdown->setVisible(false);
        }
        return;
    }
    SoundManager* sound = SoundManager::getInstance();
    for (const sim::Event& e : world->events()) {
        switch (e.kind) {
        case sim::EventKind::BallDied: {
            const sim::Ball* b = world->findBall(e.ball);
            // Three outcomes: a death at the edge opens the host's tips, a ball no longer found in
            // the world plays the kill sound, and a ball that is still there passes in silence.
            if (e.death == sim::Death::Edge) {
                Host::get().showTipsDialog();
            } else if (!b) {
                sound->playEffectMusic("ef_kill.mp3");
            }
            break;
        }
        case sim::EventKind::BoostStarted:
            sound->playEffectMusic("ef_burst.mp3");
            break;
        case sim::EventKind::ItemStarted:
            if (e.item == sim::Item::SpeedUp) setItemButtonReady(speedUpButton, false);
            if (e.item == sim::Item::Grow) setItemButtonReady(growButton, false);
            if (e.item == sim::Item::Shield) {
                // No countdown second equals -1, so the next showShieldCountdown writes its text
                // even if the last shield stopped on the same number.
                shownShieldSeconds = -1;
                if (shieldCountdown) shieldCountdown->setVisible(true);
                setItemButtonReady(shieldButton, false);
            }
            break;
        case sim::EventKind::ItemEnded:
            if (e.item == sim::Item::SpeedUp) setItemButtonReady(speedUpButton, true);
            if (e.item == sim::Item::Shield) {
                if (shieldCountdown) {
                    shieldCountdown->setString("0:00");
                    shieldCountdown->setVisible(false);
                }
                setItemButtonReady(shieldButton, true);
            }
            break;
        case sim::EventKind::BoardChanged:
            placeRankRows();
            break;
        case sim::EventKind::MatchEnded:
            gameOver(e.flag);
            break;
        default:
            break;
        }
    }
}

void GameLayer::showClock() {
    const int steps = world->stepsLeft();
    const int perSecond = world->rules().stepsPerSecond;
    // Integer division rounds down. At 60 steps a second, 7259 steps left give 120 seconds, shown
    // as "02:00"; one full second later it reads "01:59".
    const int shown = steps / perSecond;   // whole seconds left
    // Called every frame, but gets past here only when the second changes, so the text is set
    // about once a second.
    if (shown == shownClockSeconds || !clockLabel) return;
    shownClockSeconds = shown;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", shown / 60, shown % 60);
    clockLabel->setString(text);
}

void GameLayer::showShieldCountdown() {
    const int steps = world->shieldStepsLeft();
    // With no shield running the label is left as it is; hiding it is the work of the ItemEnded
    // event, or of afterReplayJump in the viewer.
    if (steps <= 0 || !shieldCountdown) return;
    const int seconds = (steps / world->rules().stepsPerSecond) % 60;
    if (seconds == shownShieldSeconds) return;
    shownShieldSeconds = seconds;
    char text[16];
    std::snprintf(text, sizeof text, "0:%02d", seconds);
    shieldCountdown->setString(text);
}

std::string GameLayer::getClockText() const { return clockLabel ? clockLabel->getString() : std::string(); }

bool GameLayer::onTouchBegan(const kite::Touch& touch) {
    // The screen's touch is the stick's finger. NOTE: the stick, drawn inside this layer, hears
    // a touch before the layer does, so it has already taken (or refused) this one.
    if (isTouching || !joyStick || joyStick->getTouchId() != touch.id) return false;
    // Holds until the finger lifts, so a second finger is refused by the test above and cannot
    // start another touch.
    isTouching = true;
    // While a finger is down the stick is drawn above the HUD, the spit button above the stick.
    if (panelJoystick) panelJoystick->setLocalZOrder(100);
    if (spitButton) spitButton->setLocalZOrder(101);
    return true;
}

void GameLayer::onTouchMoved(const kite::Touch&) {}

void GameLayer::onTouchEnded(const kite::Touch&) {
    isTouching = false;
    if (panelJoystick) panelJoystick->setLocalZOrder(-1);
}

// ---------------------------------------------------------------- ranking board

kite::Sprite* GameLayer::createNameStrip(int nameIndex) {
    // The names are stacked in one picture, so the strip is cut out by its number: name 3 starts
    // at 25 * 2 = 50 from the top. Callers check that the number is within 1 to kMaxNameIndex
    // first.
    kite::Sprite* strip = kite::Sprite::create(
        kNamePicture, kite::Rect(0.f, kNameHeight * static_cast<float>(nameIndex - 1), kNameWidth, kNameHeight));
    if (strip) strip->setScale(kNameScale);
    return strip;
}

void GameLayer::initRank() {
    // An online room is not seen yet: its ball will carry the profile's name.
    const sim::Ball* player = world->player();
    int playerName = player ? player->nameIndex : DataManager::getInstance()->getNameIndex();
    if (playerName >= 1 && playerName <= kMaxNameIndex) {
        playerNameSprite = createNameStrip(playerName);
        if (playerNameSprite) {
            playerNameSprite->setPosition(125.f, 14.f);
            playerNameSprite->setColor(kite::Color3B::GREEN);
            if (panelRankPlayer) panelRankPlayer->addChild(playerNameSprite);
        }
    }
    setLabel(labelRank, toString<int>(rankNum));
}

// Lays the board's strips out in the world's order. It reads the player's name without a test, so
// it may be called only when the world has a player.
void GameLayer::placeRankRows() {
    const std::vector<int>& order = world->board();
    const int playerName = world->player()->nameIndex;
    // A name that left the board (an online room's board is its top ten) leaves its row.
    for (int n = 1; n <= kMaxNameIndex; ++n)
        if (rankSprites[n] && std::find(order.begin(), order.end(), n) == order.end()) rankSprites[n]->setVisible(false);
    for (size_t i = 0; i < order.size(); ++i) {
        const int n = order[i];
        if (n < 1 || n > kMaxNameIndex) continue;
        // A reference to the array slot, so that a strip made below is remembered for the next
        // board change.
        kite::Sprite*& row = rankSprites[n];
        if (!row) {
            row = createNameStrip(n);
            if (!row) continue;
            if (n == playerName) row->setColor(kite::Color3B::GREEN);
            if (panelRankName) {
                panelRankName->addChild(row);
            } else {
                // Without a parent the strip is freed with the autorelease pool; a pointer left in
                // the array would then dangle.
                row = nullptr;   // nowhere to show it; autoreleased
                continue;
            }
        }
        row->setPosition(kRankX, kRankTopY - kRankStep * static_cast<float>(i));
        // Strips past the tenth row are placed but hidden, so a name that climbs back needs no new
        // sprite.
        row->setVisible(i < kRankRows);
    }
    if (world->place() != rankNum) {
        rankNum = world->place();
    }
    setLabel(labelRank, toString<int>(rankNum));
}

// ---------------------------------------------------------------- controls

void GameLayer::loadJoyStick() {
    // Without its panel no stick is made: stepWorld then sends commands that do not steer, and
    // onTouchBegan refuses each touch.
    if (!panelJoystick) return;
    JoyStick::loadJoyStick(panelJoystick, joyStick);
}

void GameLayer::setItemButtonReady(kite::ui::Button* button, bool ready) {
    if (!button) return;
    // The look and the touch switch change together, so a dimmed button is also one that takes no
    // touch.
    button->setOpacity(ready ? kReadyOpacity : kInUseOpacity);
    button->setTouchEnabled(ready);
}

// Began and Canceled change only the look and play the click; the action waits for Ended, so
// sliding a finger off a button cancels the press.
void GameLayer::dealButtonTouch(kite::Ref* sender, kite::ui::TouchEventType type) {
    auto* button = dynamic_cast<kite::ui::Button*>(sender);
    if (!button) return;
    const std::string& name = button->getName();
    switch (type) {
    case kite::ui::TouchEventType::Began:
        SoundManager::getInstance()->playBtnClickAudio();
        button->setScale(0.9f);
        break;
    case kite::ui::TouchEventType::Moved:
        break;
    case kite::ui::TouchEventType::Ended:
        button->setScale(1.f);
        if (name == "btn_addSpeed") {
            spitFood();
        } else if (name == "btn_spitbody") {
            splitBody();
        } else if (name == "btn_wudi" && online) {
            // The two online branches must stay ahead of the stock ones of the same buttons, or a
            // press in a room would spend the profile's items.
            pending.shield = true;   // the room's item: once a life, whatever the stock
        } else if (name == "btn_chengzhang" && online) {
            pending.grow = true;
        } else if (name == "btn_wudi") {
            if (shieldStock > 0.f) {
                useShield();
            } else {
                showNoStock(button);
            }
        } else if (name == "btn_release") {
            // Out of reach at once: the world starts the item in the next step.
            if (!online) setItemButtonReady(speedUpButton, false);
            // Offline the button stays dimmed until the world reports the end of the speed-up; in
            // a room it dims only once the item is reported as started.
            pending.speedUp = true;
        } else if (name == "btn_chengzhang") {
            if (growStock > 0.f) {
                useGrow();
            } else {
                showNoStock(button);
            }
        }
        break;
    case kite::ui::TouchEventType::Canceled:
        // A finger slid off: only this press is undone; a running speed-up goes on.
        button->setScale(1.f);
        break;
    }
}

void GameLayer::showNoStock(kite::ui::Button* button) {
    if (!noStockTip) {
        noStockTip = kite::Sprite::create("tip_no_stock.png");
        // Nothing is shown if the picture cannot be loaded; the pointer stays null, so the next
        // press tries again.
        if (!noStockTip) return;
        if (panelGame) {
            panelGame->addChild(noStockTip, 50);
        } else {
            addChild(noStockTip, 50);
        }
    }
    // Ends the timer of an earlier press. Without it, a second press after 1.5 seconds would have
    // its tip hidden half a second later instead of after the full two.
    noStockTip->stopAllActions();
    noStockTip->setPosition(button->getPosition() + kite::Vec2(0.f, 75.f));
    noStockTip->setVisible(true);
    // The callback holds the tip and not the layer, and it runs as an action of that same tip.
    kite::Sprite* tip = noStockTip;
    noStockTip->runAction(kite::Sequence::createWith(kite::DelayTime::create(kTipSeconds),
                                                     kite::CallFunc::create([tip] { tip->setVisible(false); })));
}

void GameLayer::spitFood() {
    SoundManager::getInstance()->stopAllEffectMusic();
    // A flag and not a count: two presses between two steps go out as a single one.
    pending.spit = true;
}

void GameLayer::splitBody() {
    SoundManager::getInstance()->stopAllEffectMusic();
    pending.split = true;
}

// The item is paid for at the press, in the copy here and in the profile, before the world has
// taken it. The caller has checked that the stock is above zero.
void GameLayer::useShield() {
    shieldStock -= 1.f;
    DataManager::getInstance()->addItemStock(1, -1);
    setLabel(labelShieldStock, floatToText(shieldStock));
    if (shieldCountdown) {
        shieldCountdown->setString("1:00");
        shieldCountdown->setVisible(true);
    }
    // Dimmed at once, so a second tap before the next step cannot spend another item; the
    // ItemEnded event makes the button ready again.
    setItemButtonReady(shieldButton, false);
    // The shield shows at once; the world takes it in the next step.
    if (snakeMap) snakeMap->showShield(*world);
    pending.shield = true;
}

void GameLayer::useGrow() {
    growStock -= 1.f;
    DataManager::getInstance()->addItemStock(2, -1);
    setLabel(labelGrowStock, floatToText(growStock));
    setItemButtonReady(growButton, false);
    pending.grow = true;
}

// ---------------------------------------------------------------- end and pause

void GameLayer::gameOver(bool success) {
    // Lets the end run once per match; a second pass would add the play, the coins and the kills
    // to the profile again.
    if (isGameOver) return;
    isGameOver = true;
    endSuccess = success;

    UIUtils::showDialog(panelPause, "img_end", kDialogSeconds);

    const sim::MatchResults& results = world->results();
    const int survival = results.survivalSeconds;
    SoundManager* sound = SoundManager::getInstance();
    if (success) {
        sound->playEffectMusic("ef_succ.mp3");
        endTitle = "pass_title.png";
    } else {
        sound->playEffectMusic("ef_fail.mp3");
        endTitle = "over_title.png";
    }
    if (imgTitle) imgTitle->loadTexture(endTitle);

    // Copied into the members before the labels are filled, because showPlaceAndCoins reads
    // rankNum and coin from there.
    score = results.score;
    killNum = results.kills;
    coin = results.coins;
    rankNum = results.place;

    setLabel(labelKillNum, toString<int>(killNum));
    setLabel(labelCoinNum, toString<int>(coin));
    setLabel(labelBestScore, toString<int>(score));
    showPlaceAndCoins();

    DataManager* data = DataManager::getInstance();
    // The match's results reach the disk as one write: counted whole or not at all.
    const DataManager::Changes oneWrite(*data);
    // A stored position outside 0..6 (a damaged profile) is read as the nearest valid one.
    int k = std::clamp(data->getAchievementSkinsOpened(), 0, kAchiCount);
    // Opens every skin this score reaches from the stored position on. With position 1 and a score
    // of 12000, the marks 5000 and 9999 are passed, skins 12 and 13 are unlocked, and 30000 stops
    // the walk with position 3 stored. With all six open the loop does not run.
    while (k < kAchiCount) {
        if (score < kAchiScores[k]) {
            data->setAchievementSkinsOpened(k);
            break;
        }
        data->unlockSkin(k + kFirstAchiSkin);
        ++k;
        // Passing the last mark ends the loop without reaching the branch above, so the final
        // position is stored here.
        if (k == kAchiCount) data->setAchievementSkinsOpened(kAchiCount);
    }

    char text[16];
    if (survival < 1) {
        std::snprintf(text, sizeof text, "00:00");
    } else {
        std::snprintf(text, sizeof text, "%02d:%02d", survival / 60, survival % 60);
    }
    if (endTimeLabel) endTimeLabel->setString(text);

    data->addPlay();
    data->addCoins(coin);
    data->setBestScore(score);
    data->addTotalKills(killNum);
    data->setSurvivalTime(survival);
    data->setBestKillNum(killNum);
    data->setBestRank(rankNum);
    keepReplay();
}

void GameLayer::keepReplay() {
    // Rooms and the viewer have no recorder, so they leave nothing to store.
    if (!recorder) return;
    // Closes the recording before it is measured or saved. It stays in memory, and openWatch plays
    // it from there, so a failed save does not by itself prevent watching.
    recorder->finish(*world);
    if (recorder->tooLong()) {
        kite::logWarning(kLogTag, "this match ran too long (paused for hours) to keep as a replay");
        return;
    }
    ReplayStore store = ReplayStore::besideProfile();
    std::string why;
    if (!store.save(recorder->replay(), why, &keptReplay)) {
        // The match is over and counted all the same; only its replay is lost.
        kite::logWarning(kLogTag, "the replay of this match could not be kept in %s: %s",
                         store.folder().empty() ? "(no data folder)" : store.folder().c_str(), why.c_str());
        SaveNotice::showNotSaved();
    }
}

void GameLayer::showPlaceAndCoins() {
    if (!imgEnd) return;
    // One line under the time: the place on the board and the coins this match earned.
    struct Item {
        const char* word;
        float x;
        int value;
        kite::LabelAtlas** label;
    };
    // Each entry points at the member that holds its label, so a label made in the loop is found
    // again on a later call and only its number changes.
    const Item items[] = {{"word_place.png", 150.f, rankNum, &endPlaceLabel}, {"word_coins.png", 340.f, coin, &endCoinLabel}};
    for (const Item& item : items) {
        if (!*item.label) {
            kite::Sprite* word = kite::Sprite::create(item.word);
            *item.label = kite::LabelAtlas::create("0", "num8.png", 18, 24, '0');
            // A word and its number appear together or not at all; clearing the member makes a
            // later call try both again.
            if (!word || !*item.label) {
                *item.label = nullptr;
                continue;
            }
            word->setPosition(item.x, 108.f);
            word->setColor(kite::Color3B(255, 220, 120));
            imgEnd->addChild(word);
            (*item.label)->setAnchorPoint({0.f, 0.5f});
            (*item.label)->setPosition(item.x + 50.f, 108.f);
            imgEnd->addChild(*item.label);
        }
        (*item.label)->setString(toString<int>(item.value));
    }
}

void GameLayer::gamePause(bool pause) {
    // Set before the online return, so that the pause panel counts as open in a room too, even
    // though the room plays on.
    isPause = pause;
    // The room plays on behind the pause panel.
    if (online) return;
    // Paused, the whole arena holds still (food pulses, skins animate): a still screen is not
    // drawn again.
    if (snakeMap) pause ? snakeMap->pauseTree() : snakeMap->resumeTree();
    // A lost match keeps its dead ball still, and the host's pause or the background may
    // still hold the snakes.
    world->setPaused(pause);
    // Continuing lifts the world's pause but leaves the balls stopped while the match is lost or
    // something outside still holds it; releasing them here would cut that hold short.
    if (!pause && (isMatchLost() || isHeldOutsideTheMatch())) return;
    stopBalls(pause);
}

// Lets something outside the match stop and release the balls. The world is tested because it is
// not set until initMap has run.
void GameLayer::holdBalls(bool held) {
    // An online room runs on whatever holds this screen.
    if (world && !playback && !online) stopBalls(held);
}

void GameLayer::stopBalls(bool stop) {
    // Each stop and release is noted for the replay, so code here should go through this method; a
    // direct call on the world would be absent from the recording.
    if (recorder) recorder->noteStopBalls(stop);
    world->stopBalls(stop);
}

void GameLayer::openPausePanel() {
    UIUtils::showDialog(panelPause, "img_pause", kDialogSeconds);
    gamePause(true);
}

void GameLayer::pauseForLeftWindow() {
    // An open pause panel is left alone instead of being shown a second time, and over the end
    // panel there is nothing to pause.
    if (isPause || isGameOver) return;
    openPausePanel();
}

void GameLayer::dealButtonClick(kite::Ref* sender) {
    SoundManager::getInstance()->playBtnClickAudio();
    auto* node = dynamic_cast<kite::Node*>(sender);
    if (!node) return;
    const std::string& name = node->getName();
    if (name == "btn_set") {
        openPausePanel();
        Host::get().showAd();
    } else if (name == "btn_end_replay" || name == "btn_pause_replay") {
        // Replaces this screen: nothing of it may be touched afterwards.
        SceneManager::getInstance()->addLayer(GameLayer::createLayer());
    } else if (name == "btn_end_watch") {
        openWatch();
    } else if (name == "btn_end_back" || name == "btn_pause_back") {
        // The room is left first, while this layer is sure to exist: the next line puts the menu
        // in its place.
        if (online) online->leave();
        SceneManager::getInstance()->addLayer(SceneManager::getInstance()->createScreen("MainLayer"));
    } else if (name == "btn_pause_continue") {
        UIUtils::hideDialog(panelPause, "img_pause", kDialogSeconds);
        gamePause(false);
    }
}

void GameLayer::onKeyReleased(kite::KeyCode key) {
    // Over the end panel there is nothing to pause: its own buttons replay or go back.
    if (key == kite::KeyCode::Back && !isPause && !isGameOver) openPausePanel();
    // Back only opens the pause panel, while Escape and P also close it.
    if (key == kite::KeyCode::Escape || key == kite::KeyCode::P) togglePause();
}

void GameLayer::togglePause() {
    if (isGameOver) return;
    if (!isPause) {
        openPausePanel();
        return;
    }
    // "Continue" as if pressed, sound and all; nothing when its panel is not up (a host pause).
    if (btnPauseContinue && btnPauseContinue->pressDown()) btnPauseContinue->pressUp();
}

// ---------------------------------------------------------------- the viewer

void GameLayer::openWatch() {
    if (!recorder || !recorder->finished()) return;
    std::string problem;
    GameLayer* viewer = createWatchLayer(recorder->replay(), problem);
    if (!viewer) {
        kite::logWarning(kLogTag, "cannot watch this match: %s", problem.c_str());
        return;
    }
    // Laid over this screen as a dialog, so the end panel is still there when the viewer closes;
    // leaveWatch looks for such a layer beneath it.
    SceneManager::getInstance()->addDialog(viewer);
}

void GameLayer::setUpWatching() {
    // The player's controls are of no use here; the viewer's own take their place.
    for (kite::Node* n : std::initializer_list<kite::Node*>{shieldButton, growButton, speedUpButton, spitButton, splitButton,
                                                          panelJoystick, UIUtils::seekNodeByName(layoutRoot, "btn_set")})
        if (n) n->setVisible(false);
    for (kite::ui::Button* b : {shieldButton, growButton, speedUpButton, spitButton, splitButton})
        if (b) b->setTouchEnabled(false);
    if (auto* set = dynamic_cast<kite::ui::Button*>(UIUtils::seekNodeByName(layoutRoot, "btn_set")))
        set->setTouchEnabled(false);
    // The viewer's controls get the layer itself to work on and stand at order 10, above the
    // layout.
    replayControls = ReplayControls::create(this);
    if (replayControls) addChild(replayControls, 10);
}

void GameLayer::stepReplay() {
    if (watchPlaying && !playback->atEnd()) {
        // Speed is steps per frame, saved up as credit: at 0.5 a step runs every second frame, at
        // 4 four steps run in one frame. The remainder carries over to the next frame.
        watchCredit += kWatchSpeeds[watchSpeed];
        while (watchCredit >= 1.f && !playback->atEnd()) {
            watchCredit -= 1.f;
            playback->stepForward();
            // Handled inside the loop, once for each step, because a fast replay runs several
            // steps a frame and the events of the earlier ones would otherwise be missed.
            handleEvents();
            if (snakeMap) snakeMap->sync(*world);
        }
        if (playback->atEnd()) {
            watchPlaying = false;
            // Drops the unused credit, so that playing again does not begin with a step already
            // owed.
            watchCredit = 0.f;
            if (quitAtEnd) kite::Director::getInstance()->end();
        }
    }
    // Runs while the replay stands still too, so the view is placed on every frame.
    followView();
    showClock();
    showShieldCountdown();
    if (world->shownScore() != score) {
        score = world->shownScore();
        setLabel(labelScore, toString<int>(score));
    }
}

sim::BallKey GameLayer::getFollowed() const {
    // No key stands for the player's ball, the default view; the result is kNoKey only when the
    // world has no player or is not set.
    if (followed != sim::kNoKey) return followed;
    return world && world->player() ? world->player()->key : sim::kNoKey;
}

void GameLayer::followView() {
    if (!snakeMap) return;
    const sim::Ball* b = followed != sim::kNoKey ? world->findBall(followed) : nullptr;
    if (!b || !b->alive) {
        // The followed ball has died or is gone: the view falls back to the player and stays
        // there, even if that key turns up again.
        followed = sim::kNoKey;
        snakeMap->setPosition(world->scroll());
        return;
    }
    // The screen's centre is where the player's ball starts out.
    const sim::Rules& rules = world->rules();
    // Keeps the followed ball at one fixed point of the screen, since the map's position plus the
    // ball's always gives playerSpawn + scrollAtSpawn. A ball 100 to the right of the spawn moves
    // the map 100 to the left.
    snakeMap->setPosition(rules.playerSpawn + rules.scrollAtSpawn - b->position);
}

void GameLayer::watchTogglePlay() {
    if (!playback) return;
    if (!watchPlaying && playback->atEnd()) {
        // Play pressed at the end starts over from the first step; without the jump there would be
        // nothing left to run.
        watchSeek(0);
    }
    watchPlaying = !watchPlaying;
}

void GameLayer::setQuitAtEnd(bool on) {
    quitAtEnd = on;
    // Takes the last entry of kWatchSpeeds. Turning the option off leaves the speed as it is.
    if (on) watchSpeed = std::size(kWatchSpeeds) - 1;
}

void GameLayer::watchChangeSpeed(int by) {
    const int last = static_cast<int>(std::size(kWatchSpeeds)) - 1;
    // Worked out in signed ints: watchSpeed is unsigned, so stepping down from 0 would wrap to a
    // huge index before the clamp could hold it.
    watchSpeed = static_cast<size_t>(std::clamp(static_cast<int>(watchSpeed) + by, 0, last));
}

void GameLayer::watchSeek(uint64_t step) {
    if (!playback) return;
    playback->seek(step);
    // Credit from before the jump would push the replay past the step that was asked for.
    watchCredit = 0.f;
    afterReplayJump();
}

// Brings the screen in line with a world that has jumped. No events are handled for the steps in
// between, so the board, shield, clock and score are all set from the world's present state.
void GameLayer::afterReplayJump() {
    if (snakeMap) snakeMap->rebuild(*world);
    placeRankRows();
    if (shieldCountdown) shieldCountdown->setVisible(world->shieldLeft() > 0.f);
    // Neither marker equals a second that is due to be shown, so the calls below write both texts
    // again even where the number happens to be the same.
    shownClockSeconds = -2;
    shownShieldSeconds = -1;
    followView();
    showClock();
    showShieldCountdown();
    score = world->shownScore();
    setLabel(labelScore, toString<int>(score));
}

void GameLayer::watchFollowNext() {
    if (!playback) return;
    const std::vector<sim::Ball>& balls = world->balls();
    const sim::BallKey now = getFollowed();
    // Stays 0 if the ball followed now is no longer in the list, and the search then starts from
    // the second ball.
    size_t at = 0;
    for (size_t i = 0; i < balls.size(); ++i)
        if (balls[i].key == now) at = i;
    // Starts one past the present ball and ends on it: with four balls and the third followed, the
    // order is 3, 0, 1, 2. If no other ball is alive and listed, the view stays where it is, and
    // an empty list skips the loop and its modulo.
    for (size_t k = 1; k <= balls.size(); ++k) {
        const sim::Ball& b = balls[(at + k) % balls.size()];
        if (!b.listed || !b.alive) continue;
        // The player's ball is stored as no key, which makes followView use the world's own scroll
        // again.
        followed = (&b == world->player()) ? sim::kNoKey : b.key;
        break;
    }
    followView();
}

void GameLayer::leaveWatch() {
    if (!playback) return;
    SoundManager::getInstance()->playBtnClickAudio();
    // Opened over another screen: back to it. Opened alone (from the command line): the menu.
    bool under = false;
    if (kite::Node* scene = getParent())
        for (const kite::Node* child : scene->getChildren())
            if (child != this && dynamic_cast<const BaseLayer*>(child)) under = true;
    SceneManager* screens = SceneManager::getInstance();
    // With another screen beneath, only the viewer is removed, by the name createWatchLayer gave
    // it; otherwise the menu takes its place, so the player is not left with an empty scene.
    if (under) {
        screens->removeLayerByName(kWatchName);
    } else {
        screens->addLayer(screens->createScreen("MainLayer"));
    }
}
