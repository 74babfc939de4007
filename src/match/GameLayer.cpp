#include "match/GameLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "app/SceneManager.h"
#include "app/SoundManager.h"
#include "app/UIUtils.h"
#include "engine/actions/Actions.h"
#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/Panel.h"
#include "host/Host.h"
#include "host/HostEvents.h"
#include "match/DesktopControls.h"
#include "match/JoyStick.h"
#include "menus/MainLayer.h"
#include "profile/DataManager.h"
#include "util/NumberText.h"
#include "world/FoodSprite.h"
#include "world/SnakeMap.h"
#include "world/SnakeSprite.h"
#include "world/SpriteManager.h"

std::atomic<bool> GameLayer::isUpdateNum{false};

namespace {

const char* const kLogTag = "GameLayer";
constexpr float kMatchSeconds = 600.f;
constexpr float kWudiSeconds = 60.f;
constexpr float kJiaSuSeconds = 5.f;
constexpr float kDialogSeconds = 0.2f;
constexpr float kRankPeriod = 1.f;
constexpr uint8_t kReadyOpacity = 255;
constexpr uint8_t kInUseOpacity = 128;

// Spitting food: the ball must keep at least 5 growth steps, the food flies 340 points in 0.6 s
// and lands inside the arena.
constexpr int kSpitMinGrowth = 5;
constexpr int kSpitLength = 5;
constexpr float kSpitFoodScore = 5.f;
constexpr float kSpitDistance = 340.f;
constexpr float kSpitStart = 40.f;
constexpr float kSpitSeconds = 0.6f;
constexpr float kSpitMin = 50.f;
constexpr float kSpitMax = 2800.f;

// Name strips of "skin_player_name.png": 230 x 25 each, name 1 at the top.
const char* const kNamePicture = "skin_player_name.png";
constexpr float kNameWidth = 230.f;
constexpr float kNameHeight = 25.f;
constexpr float kNameScale = 0.7f;
constexpr float kRankX = 75.f;
constexpr float kRankTopY = 266.f;
constexpr float kRankStep = 28.f;
constexpr int kMaxNameIndex = 40;

// Score needed in one match to open achievement skin 11 + k, for the stored position k.
constexpr int kAchiScores[] = {1000, 5000, 9999, 30000, 50000, 88888};
constexpr int kAchiCount = 6;
constexpr int kFirstAchiSkin = 11;

// The panel kind is only checked: the screen uses panels as plain containers.
kite::Node* checkPanel(kite::Node* node, const char* name) {
    if (!node) {
        kite::logWarning(kLogTag, "layout GameLayer.csb has no node \"%s\"", name);
    } else if (!dynamic_cast<kite::ui::Panel*>(node)) {
        kite::logWarning(kLogTag, "layout node \"%s\" is a %s, expected a Panel", name, node->kindName());
    }
    return node;
}

kite::Node* directChild(kite::Node* parent, const char* name) {
    return checkPanel(parent ? parent->getChildByName(name) : nullptr, name);
}

void setLabel(kite::ui::TextAtlas* label, const std::string& text) {
    if (label) label->setString(text);
}

// The heading of a non-zero direction, 0 along +x.
float headingOfDirection(kite::Vec2 d) {
    float a = UIUtils::getVectorRadians(d.x, d.y, 1.f, 0.f);
    if (d.y < 0.f) return static_cast<float>(2.0 * std::numbers::pi - static_cast<double>(a));
    return a;
}

} // namespace

GameLayer* GameLayer::createLayer() {
    GameLayer* layer = kite::createAutoreleased<GameLayer>([](GameLayer& l) { return l.init(); });
    if (layer) layer->setName("GameLayer");
    return layer;
}

bool GameLayer::init() {
    // initData, initUI and the touch handlers.
    if (!BaseLayer::init()) return false;
    if (!layoutLoaded) return false;

    // Before the map is built: a replay runs this while the old match screen still exists.
    SpriteManager::getInstance()->clearAllData();
    DataManager::getInstance()->clearAINameIndex();

    loadRocker();
    refush();
    initMap();
    initSnake();
    if (!playerSnake) {
        kite::logLine(kLogTag, "the arena has no player snake", kite::LogLevel::Error);
        return false;
    }
    initRank();

    auto* keys = kite::KeyListener::create();
    keys->onKeyReleased = [this](kite::KeyCode key) { onKeyReleased(key); };
    kite::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, this);
    if (DesktopControls* controls = DesktopControls::create(this, joyStick)) addChild(controls);

    scheduleUpdate();
    return true;
}

void GameLayer::initData() {
    DataManager* data = DataManager::getInstance();
    wudiNum = static_cast<float>(data->getDaojuNum(1));
    chengzhangNum = static_cast<float>(data->getDaojuNum(2));
    leftTime = kMatchSeconds;
    wudiTime = 0.f;
    jiaSuTime = 0.f;
    isTouching = false;
    isPause = false;
    isGameOver = false;
    score = 0;
    coin = 1;
    killNum = 0;
    rankNum = 15;
    rankTime = 0.f;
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

    panelRankName = checkPanel(UIUtils::seekNodeByName(layoutRoot, "panel_rank_name"), "panel_rank_name");
    panelRankPlayer = checkPanel(UIUtils::seekNodeByName(layoutRoot, "panel_rank_player"), "panel_rank_player");

    auto touch = [this](kite::Ref* sender, kite::ui::TouchEventType type) { dealButtonTouch(sender, type); };
    btnWudi = UIUtils::initButtonTouch(layoutRoot, "btn_wudi", touch);
    btnChengzhang = UIUtils::initButtonTouch(layoutRoot, "btn_chengzhang", touch);
    btnRelease = UIUtils::initButtonTouch(layoutRoot, "btn_release", touch);
    btnAddSpeed = UIUtils::initButtonTouch(layoutRoot, "btn_addSpeed", touch);
    btnSpitbody = UIUtils::initButtonTouch(layoutRoot, "btn_spitbody", touch);

    labelWudiNum = findLabel("atlasLabel_wudi_num");
    labelChengzhangNum = findLabel("atlasLabel_chengzhang_num");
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
    wudiCountdown = kite::LabelAtlas::create("1:00", "num1.png", 12, 17, '0');
    if (wudiCountdown) {
        wudiCountdown->setAnchorPoint({0.5f, 0.5f});
        wudiCountdown->setVisible(false);
        if (btnWudi) {
            wudiCountdown->setPosition(btnWudi->getContentSize().width / 2.f, 85.f);
            btnWudi->addChild(wudiCountdown);
        }
    }

    kite::Node* title = UIUtils::seekNodeByName(layoutRoot, "img_title");
    imgTitle = dynamic_cast<kite::ui::ImageView*>(title);
    if (!imgTitle) kite::logLine(kLogTag, "layout GameLayer.csb has no ImageView \"img_title\"", kite::LogLevel::Warning);

    auto click = [this](kite::Ref* sender) { dealButtonClick(sender); };
    for (const char* name : {"btn_set", "btn_end_replay", "btn_end_back", "btn_pause_replay", "btn_pause_back"}) {
        UIUtils::initButtonClick(layoutRoot, name, click);
    }
    btnPauseContinue = UIUtils::initButtonClick(layoutRoot, "btn_pause_continue", click);
}

void GameLayer::refush() {
    DataManager* data = DataManager::getInstance();
    wudiNum = static_cast<float>(data->getDaojuNum(1));
    chengzhangNum = static_cast<float>(data->getDaojuNum(2));
    setLabel(labelWudiNum, floatToText(wudiNum));
    setLabel(labelChengzhangNum, floatToText(chengzhangNum));
}

void GameLayer::initMap() {
    SnakeMap* map = SnakeMap::createSnakeMap();
    snakeMap = map;
    if (!map) {
        kite::logLine(kLogTag, "cannot create the arena map", kite::LogLevel::Error);
        return;
    }
    if (panelPlay) {
        panelPlay->addChild(map);
    } else {
        addChild(map, -1);
    }
}

template <class Visit>
void GameLayer::forEachPlayerSnake(Visit visit) {
    if (playerSnake) visit(playerSnake);
    for (SnakeSprite* s : splitSnakes) visit(s);
}

void GameLayer::initSnake() { playerSnake = snakeMap ? snakeMap->getPlayer() : nullptr; }

void GameLayer::update(float dt) {
    // The host's resume asks for the stock again, whatever state the match is in.
    if (isUpdateNum.exchange(false)) refush();
    if (isPause || isGameOver) return;
    updateTime(dt);
    updateScore();
    rockCollide(dt);
    refushRank(dt);
}

std::string GameLayer::getClockText() const { return clockLabel ? clockLabel->getString() : std::string(); }

void GameLayer::updateTime(float dt) {
    leftTime -= dt;
    int minutes = static_cast<int>(leftTime / 60.f);
    int seconds = static_cast<int>(leftTime) % 60;
    char text[16];
    if (leftTime > 0.f) {
        std::snprintf(text, sizeof text, "%02d:%02d", minutes, seconds);
    } else {
        leftTime = 0.f;
        gameOver(true);
        std::snprintf(text, sizeof text, "00:00");
    }
    if (clockLabel) clockLabel->setString(text);

    if (wudiTime > 0.f) {
        wudiTime -= dt;
        if (wudiTime > 0.f) {
            std::snprintf(text, sizeof text, "0:%02d", static_cast<int>(wudiTime) % 60);
            if (wudiCountdown) wudiCountdown->setString(text);
        } else {
            wudiTime = 0.f;
            if (wudiCountdown) {
                wudiCountdown->setString("0:00");
                wudiCountdown->setVisible(false);
            }
            setItemButtonReady(btnWudi, true);
            forEachPlayerSnake([](SnakeSprite* s) { s->setWuDi(false); });
        }
    }

    if (jiaSuTime > 0.f) {
        jiaSuTime -= dt;
        if (jiaSuTime <= 0.f) {
            jiaSuTime = 0.f;
            setItemButtonReady(btnRelease, true);
            if (playerSnake) playerSnake->setSpeedRate(0.f);
        }
    }
}

void GameLayer::updateScore() {
    if (!playerSnake || playerSnake->getScore() == score) return;
    score = playerSnake->getScore();
    setLabel(labelScore, toString<int>(score));
}

bool GameLayer::onTouchBegan(const kite::Touch& touch) {
    // The screen's touch is the stick's finger. NOTE: the stick, drawn inside this layer, hears
    // a touch before the layer does, so it has already taken (or refused) this one.
    if (isTouching || !joyStick || joyStick->getTouchId() != touch.id) return false;
    isTouching = true;
    // While a finger is down the stick is drawn above the HUD, the spit button above the stick.
    if (panelJoystick) panelJoystick->setLocalZOrder(100);
    if (btnAddSpeed) btnAddSpeed->setLocalZOrder(101);
    return true;
}

void GameLayer::onTouchMoved(const kite::Touch&) {}

void GameLayer::onTouchEnded(const kite::Touch&) {
    isTouching = false;
    if (panelJoystick) panelJoystick->setLocalZOrder(-1);
}

// ---------------------------------------------------------------- ranking board

kite::Sprite* GameLayer::createNameStrip(int nameIndex) {
    kite::Sprite* strip = kite::Sprite::create(
        kNamePicture, kite::Rect(0.f, kNameHeight * static_cast<float>(nameIndex - 1), kNameWidth, kNameHeight));
    if (strip) strip->setScale(kNameScale);
    return strip;
}

void GameLayer::initRank() {
    int playerName = playerSnake->getNameIndex();
    if (playerName >= 1 && playerName <= kMaxNameIndex) {
        playerNameSprite = createNameStrip(playerName);
        if (playerNameSprite) {
            playerNameSprite->setPosition(125.f, 14.f);
            playerNameSprite->setColor(kite::Color3B::GREEN);
            if (panelRankPlayer) panelRankPlayer->addChild(playerNameSprite);
        }
    }
    setLabel(labelRank, toString<int>(rankNum));
    // Brings rankTime to exactly 1.0: the first refresh is the first frame's.
    refushRank(kRankPeriod);
}

void GameLayer::refushRank(float dt) {
    rankTime += dt;
    if (rankTime <= kRankPeriod) return;
    rankTime = 0.f;

    SpriteManager* registry = SpriteManager::getInstance();
    const std::vector<int> order = registry->getAllSnakeNameIndexBySort();
    const int count = std::min(registry->getSnakeNum(), static_cast<int>(order.size()));
    const int playerName = playerSnake ? playerSnake->getNameIndex() : 0;
    for (int i = 0; i < count; ++i) {
        const int n = order[static_cast<size_t>(i)];
        if (n < 1 || n > kMaxNameIndex) continue;
        kite::Sprite*& row = rankSprites[n];
        if (!row) {
            row = createNameStrip(n);
            if (!row) continue;
            if (n == playerName) row->setColor(kite::Color3B::GREEN);
            if (panelRankName) {
                panelRankName->addChild(row);
            } else {
                row = nullptr;   // nowhere to show it; autoreleased
                continue;
            }
        }
        if (n == playerName) {
            rankNum = i + 1;
            setLabel(labelRank, toString<int>(rankNum));
        }
        row->setPosition(kRankX, kRankTopY - kRankStep * static_cast<float>(i));
    }
}

// ---------------------------------------------------------------- controls

void GameLayer::loadRocker() {
    if (!panelJoystick) return;
    UIUtils::loadRocker(panelJoystick, joyStick);
}

void GameLayer::rockCollide(float) {
    if (!joyStick || !joyStick->isSteering()) return;
    const kite::Vec2 d = joyStick->getDirection();
    joyDirection = d;
    if (d == kite::Vec2()) {
        // The finger has not left the centre yet: hold the current headings.
        forEachPlayerSnake([](SnakeSprite* s) { s->setTargetDirection(s->getSnakeDirection()); });
        return;
    }
    const float heading = headingOfDirection(d);
    forEachPlayerSnake([heading](SnakeSprite* s) { s->setTargetDirection(heading); });
}

void GameLayer::setItemButtonReady(kite::ui::Button* button, bool ready) {
    if (!button) return;
    button->setOpacity(ready ? kReadyOpacity : kInUseOpacity);
    button->setTouchEnabled(ready);
}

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
        } else if (name == "btn_wudi") {
            if (wudiNum > 0.f) useWudi();
        } else if (name == "btn_release") {
            kite::logLine(kLogTag, "1112323");
            setJiaSu(kJiaSuSeconds);
        } else if (name == "btn_chengzhang") {
            if (chengzhangNum > 0.f) useGrowUp();
        }
        break;
    case kite::ui::TouchEventType::Canceled:
        // A finger slid off: only this press is undone; a running speed-up goes on.
        button->setScale(1.f);
        break;
    }
}

void GameLayer::spitFood() {
    SoundManager::getInstance()->stopAllEffectMusic();
    if (!playerSnake || playerSnake->getLength() - 8 < kSpitMinGrowth) return;

    const kite::Vec2 head = playerSnake->getSnakeHeadPoint();
    kite::Vec2 target = head + joyDirection * kSpitDistance;
    target.x = std::clamp(target.x, kSpitMin, kSpitMax);
    target.y = std::clamp(target.y, kSpitMin, kSpitMax);

    FoodSprite* food = SpriteManager::getInstance()->addFoodSprite(2, target);
    if (!food) return;   // cannot happen for a clamped target; then nothing is paid either
    food->setVisible(false);

    playerSnake->setLength(playerSnake->getLength() - kSpitLength);
    // NOTE: the price may exceed what the player has; a score never goes below zero.
    const int price = 3 * kSpitLength * playerSnake->getGrowSpeed();
    playerSnake->setScore(std::max(0, playerSnake->getScore() - price));
    playerSnake->adjustSnakeScale();

    food->setFoodScore(kSpitFoodScore);
    food->setPosition(head + joyDirection * kSpitStart);
    food->setVisible(true);
    food->runAction(kite::MoveTo::create(kSpitSeconds, target));
}

void GameLayer::splitBody() {
    SoundManager::getInstance()->stopAllEffectMusic();
    if (!playerSnake) return;
    SnakeSprite* split = SpriteManager::getInstance()->spitPlayerBall(playerSnake->getSnakeHeadPoint(), joyDirection, 1);
    if (split) splitSnakes.push_back(split);
}

void GameLayer::useWudi() {
    wudiNum -= 1.f;
    DataManager::getInstance()->setDaojuNum(1, -1);
    setLabel(labelWudiNum, floatToText(wudiNum));
    setWudi(kWudiSeconds);
}

void GameLayer::setWudi(float seconds) {
    wudiTime = seconds;
    if (wudiCountdown) {
        wudiCountdown->setString("1:00");
        wudiCountdown->setVisible(true);
    }
    setItemButtonReady(btnWudi, false);
    forEachPlayerSnake([](SnakeSprite* s) { s->setWuDi(true); });
}

void GameLayer::setJiaSu(float seconds) {
    jiaSuTime = seconds;
    setItemButtonReady(btnRelease, false);
    if (playerSnake) playerSnake->setSpeedRate(2.f);
}

void GameLayer::useGrowUp() {
    chengzhangNum -= 1.f;
    DataManager::getInstance()->setDaojuNum(2, -1);
    setLabel(labelChengzhangNum, floatToText(chengzhangNum));
    setItemButtonReady(btnChengzhang, false);
    forEachPlayerSnake([](SnakeSprite* s) { s->setGrowUp(true); });
}

// ---------------------------------------------------------------- end and pause

void GameLayer::gameOver(bool success) {
    if (isGameOver) return;
    isGameOver = true;
    endSuccess = success;

    UIUtils::showDialog(panelPause, "img_end", kDialogSeconds);

    int survival = static_cast<int>(kMatchSeconds) - static_cast<int>(leftTime);
    SoundManager* sound = SoundManager::getInstance();
    if (success) {
        sound->playEffectMusic("ef_succ.mp3");
        endTitle = "pass_title.png";
        survival = static_cast<int>(kMatchSeconds);
    } else {
        sound->playEffectMusic("ef_fail.mp3");
        endTitle = "over_title.png";
    }
    if (imgTitle) imgTitle->loadTexture(endTitle);

    killNum = playerSnake ? playerSnake->getKillNum() : 0;
    coin += 5 * killNum;
    coin += score / 1000;

    setLabel(labelKillNum, toString<int>(killNum));
    setLabel(labelCoinNum, toString<int>(coin));
    setLabel(labelBestScore, toString<int>(score));

    DataManager* data = DataManager::getInstance();
    // The match's results reach the disk as one write: counted whole or not at all.
    const DataManager::Changes results(*data);
    // A stored position outside 0..6 (a damaged profile) is read as the nearest valid one.
    int k = std::clamp(data->getNowOpenAchiSkinIndex(), 0, kAchiCount);
    while (k < kAchiCount) {
        if (score < kAchiScores[k]) {
            data->setNowOpenAchiSkinIndex(k);
            break;
        }
        data->openSkinStatusByIndex(k + kFirstAchiSkin);
        ++k;
        if (k == kAchiCount) data->setNowOpenAchiSkinIndex(kAchiCount);
    }

    char text[16];
    if (survival < 1) {
        std::snprintf(text, sizeof text, "00:00");
    } else {
        std::snprintf(text, sizeof text, "%02d:%02d", survival / 60, survival % 60);
    }
    if (endTimeLabel) endTimeLabel->setString(text);

    data->addPlayTimes();
    data->setCoinNum(coin);
    data->setBestScore(score);
    data->setTotalKillNum(killNum);
    data->setSurvivalTime(survival);
    data->setBestKillNum(killNum);
    data->setBestRank(rankNum);
}

void GameLayer::gamePause(bool pause) {
    isPause = pause;
    // Paused, the whole arena holds still (food pulses, skins animate): a still screen is not
    // drawn again.
    if (snakeMap) pause ? snakeMap->pauseTree() : snakeMap->resumeTree();
    // A lost match keeps its dead ball still, and the host's pause or the background may
    // still hold the snakes.
    if (!pause && (isMatchLost() || isHeldOutsideTheMatch())) return;
    SpriteManager::getInstance()->pauseAllSnake(pause);
}

void GameLayer::openPausePanel() {
    UIUtils::showDialog(panelPause, "img_pause", kDialogSeconds);
    gamePause(true);
}

void GameLayer::pauseForLeftWindow() {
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
    } else if (name == "btn_end_back" || name == "btn_pause_back") {
        SceneManager::getInstance()->addLayer(MainLayer::createLayer());
    } else if (name == "btn_pause_continue") {
        UIUtils::hideDialog(panelPause, "img_pause", kDialogSeconds);
        gamePause(false);
    }
}

void GameLayer::onKeyReleased(kite::KeyCode key) {
    // Over the end panel there is nothing to pause: its own buttons replay or go back.
    if (key == kite::KeyCode::Back && !isPause && !isGameOver) openPausePanel();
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
