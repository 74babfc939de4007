#pragma once
// The match screen: owns the match's world and steps it every frame with the player's commands,
// shows it through the arena's views, and turns what each step did into sounds, the HUD, the
// ranking board, profile writes and the end and pause flows.
#include <atomic>
#include <memory>
#include <string>
#include <vector>
#include "host/HostEvents.h"
#include "replay/ReplayPlayback.h"
#include "replay/ReplayRecorder.h"
#include "screen/BaseLayer.h"
#include "sim/Command.h"
#include "sim/World.h"
#include "engine/media/LabelAtlas.h"
#include "engine/media/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/TextAtlas.h"
#include "online/OnlineClient.h"
#include "online/RoomMirror.h"

class ChallengeHud;
class JoyStick;
class ReplayControls;
class SnakeMap;

class GameLayer : public BaseLayer, public HeldMatch {
public:
    static GameLayer* createLayer();
    // The viewer of a recorded match: the same arena, HUD and board, driven by the replay
    // instead of the player. Null, with the problem in one line, when it cannot be played.
    // Named "ReplayLayer"; opened over a screen, leaving goes back to it.
    static GameLayer* createWatchLayer(replay::Replay recorded, std::string& problem);
    static constexpr const char* kWatchName = "ReplayLayer";
    // A seat in an online room: the same arena, HUD, board, kill feed and minimap, showing the
    // room as the client sees it; an end panel after each life until the ball is back.
    static GameLayer* createOnlineLayer(std::unique_ptr<online::OnlineClient> client);
    // The picture that says why an online room cannot be played.
    static const char* problemPicture(online::Problem problem);
    static constexpr float kWatchSpeeds[] = {0.5f, 1.f, 2.f, 4.f, 8.f};
    // Set by the host bridge with releasing the snakes; the next frame re-reads the item stock.
    static std::atomic<bool> stockChanged;

    bool init() override;

    virtual int getScore() const { return score; }
    virtual int getCoin() const { return coin; }
    virtual int getKillNum() const { return killNum; }
    virtual int getRankNum() const { return rankNum; }

    void initData() override;
    void initUI() override;
    void refresh() override;
    void update(float dt) override;
    bool onTouchBegan(const kite::Touch& touch) override;
    void onTouchMoved(const kite::Touch& touch) override;
    void onTouchEnded(const kite::Touch& touch) override;
    void onKeyReleased(kite::KeyCode key);
    // P, Escape and the pad's Start: open the pause panel while the match runs, "continue" on
    // it; nothing once the match is over.
    void togglePause();

    void initMap();
    void initRank();
    void loadJoyStick();
    void dealButtonTouch(kite::Ref* sender, kite::ui::TouchEventType type);
    void dealButtonClick(kite::Ref* sender);
    void useShield();
    void useGrow();
    void gameOver(bool success);
    void gamePause(bool pause);
    // A hold from outside the match (the host, the background) stops or releases every ball.
    void holdBalls(bool held) override;
    bool keepsBallsStopped() const override { return isPause || isMatchLost(); }
    void stockMayHaveChanged() override { stockChanged = true; }
    // The player turned away from the window (desktop): a running match opens its pause panel,
    // as the pause button opens it; a paused or ended match stays as it is.
    void pauseForLeftWindow();

    // ---- online
    bool isOnline() const { return online != nullptr; }
    const online::OnlineClient* getOnline() const { return online.get(); }
    // The end panel of a life is up (until the ball comes back).
    bool isLifePanelShown() const { return lifePanelShown; }
    // What the panel says when the room cannot be played ("" while it can).
    const std::string& getOnlineProblem() const { return onlineProblem; }

    // ---- the viewer
    bool isWatching() const { return playback != nullptr; }
    const replay::ReplayPlayback* getPlayback() const { return playback.get(); }
    bool isWatchPlaying() const { return watchPlaying; }
    float getWatchSpeed() const { return kWatchSpeeds[watchSpeed]; }
    // The ball the view follows (the player's unless another was chosen).
    sim::BallKey getFollowed() const;
    void watchTogglePlay();
    void watchChangeSpeed(int by);
    void watchSeek(uint64_t step);
    void watchFollowNext();
    void leaveWatch();
    // Scripted checks: play at the top speed and stop the run at the end.
    void setQuitAtEnd(bool on);
    // The file this match was kept as when it ended ("" before, or when it could not be kept).
    const std::string& getKeptReplay() const { return keptReplay; }

    // Read-outs for the HUD tests and state dumps.
    bool getIsGameOver() const { return isGameOver; }
    bool getIsPause() const { return isPause; }
    // A finger holds the stick (the stick's panel is raised over the HUD meanwhile).
    bool getIsTouching() const { return isTouching; }
    // Over because a ball of the player died (not because the clock ran out).
    bool isMatchLost() const { return isGameOver && !endSuccess; }
    float getLeftTime() const { return world ? world->secondsLeft() : 0.f; }
    float getShieldTime() const { return world ? world->shieldLeft() : 0.f; }
    float getSpeedUpTime() const { return world ? world->speedUpLeft() : 0.f; }
    // The match's world (always there once the screen is built).
    const sim::World& getWorld() const { return *world; }
    sim::World& getWorld() { return *world; }
    SnakeMap* getSnakeMap() const { return snakeMap; }
    ChallengeHud* getChallengeHud() const { return challengeHud; }
    kite::Sprite* getNoStockTip() const { return noStockTip; }
    kite::LabelAtlas* getEndPlaceLabel() const { return endPlaceLabel; }
    kite::LabelAtlas* getEndCoinLabel() const { return endCoinLabel; }
    JoyStick* getJoyStick() const { return joyStick; }
    int getSplitCount() const { return world ? world->splitCount() : 0; }
    std::string getClockText() const;
    // The title picture shown on the end panel ("" while the match runs).
    const std::string& getEndTitle() const { return endTitle; }
    kite::Sprite* getRankSprite(int nameIndex) const {
        return nameIndex >= 0 && nameIndex <= 40 ? rankSprites[nameIndex] : nullptr;
    }
    kite::LabelAtlas* getEndTimeLabel() const { return endTimeLabel; }
    kite::LabelAtlas* getShieldCountdown() const { return shieldCountdown; }
    kite::Sprite* getPlayerNameSprite() const { return playerNameSprite; }

private:
    // One step of the world with the commands of this frame, then what it did.
    void stepWorld();
    void stepReplay();
    void setUpOnline();
    void stepOnline();
    // The room said its rules: the mirror, the camera and the HUD become that mode's.
    void followRoomRules();
    // The Challenge HUD is there in a Challenge world only.
    void fitHudToRules();
    void showLifeOver(const net::LifeOver& life);
    void showOnlineEnd();
    void showOnlinePanel(const std::string& title, int lifeScore, int lifeKills, int lifeSeconds, int place);
    void afterReplayJump();
    void followView();
    void keepReplay();
    void openWatch();
    void setUpWatching();
    void stopBalls(bool stop);
    // The step's command of the player's first ball: the stick and the presses since the last
    // step (taken: they go once).
    sim::Command takeCommand(bool steering, kite::Vec2 direction);
    void handleEvents();
    void showClock();
    void showShieldCountdown();
    void placeRankRows();
    void spitFood();
    void splitBody();
    void openPausePanel();
    void setItemButtonReady(kite::ui::Button* button, bool ready);
    // An item pressed with none left says why nothing happens.
    void showNoStock(kite::ui::Button* button);
    void showPlaceAndCoins();
    kite::ui::TextAtlas* findLabel(const char* name);
    kite::Sprite* createNameStrip(int nameIndex);

    int score = 0;
    int coin = 1;
    int killNum = 0;
    int rankNum = 15;
    bool isGameOver = false;
    bool isPause = false;
    float shieldStock = 0.f;
    float growStock = 0.f;
    bool isTouching = false;
    // The world stepped here: the match's own, or the replay's while watching.
    sim::World* world = nullptr;
    std::unique_ptr<sim::World> ownWorld;
    std::unique_ptr<replay::ReplayRecorder> recorder;
    std::unique_ptr<replay::ReplayPlayback> playback;
    std::string keptReplay;
    bool watchPlaying = true;
    size_t watchSpeed = 1;
    float watchCredit = 0.f;
    sim::BallKey followed = sim::kNoKey;
    std::unique_ptr<online::OnlineClient> online;
    std::unique_ptr<online::RoomMirror> mirror;
    kite::Vec2 heldDirection;       // the stick's last direction: the ball keeps it when let go
    int sprintSteps = 0;            // a press of the speed button sprints this long online
    bool lifePanelShown = false;
    bool onlineEnded = false;
    std::string onlineProblem;
    kite::Sprite* onlineNotice = nullptr;   // "connecting" until the room is seen
    ReplayControls* replayControls = nullptr;
    bool quitAtEnd = false;
    // The items and moves asked for since the last step; they go with its first command.
    sim::Command pending;
    std::vector<sim::Command> commands;
    SnakeMap* snakeMap = nullptr;
    kite::Sprite* rankSprites[41] = {};
    JoyStick* joyStick = nullptr;
    // What the clock and the shield's countdown show, so that a label changes only when it must.
    int shownClockSeconds = -2;
    int shownShieldSeconds = -1;
    std::string endTitle;
    // False when the layout could not be loaded: the set-up then fails.
    bool layoutLoaded = false;
    // How the match ended; a lost match keeps its snakes stopped behind the panels.
    bool endSuccess = false;
    kite::Node* layoutRoot = nullptr;
    kite::Sprite* playerNameSprite = nullptr;
    // Challenge only: minimap, board scores and kill feed (owned through the scene graph).
    ChallengeHud* challengeHud = nullptr;
    kite::Sprite* noStockTip = nullptr;
    kite::LabelAtlas* endPlaceLabel = nullptr;
    kite::LabelAtlas* endCoinLabel = nullptr;

    // Layout nodes (owned by the layout tree).
    kite::Node* panelGame = nullptr;
    kite::Node* panelPause = nullptr;
    kite::Node* imgEnd = nullptr;
    kite::Node* imgPause = nullptr;
    kite::Node* panelJoystick = nullptr;
    kite::Node* panelPlay = nullptr;
    kite::Node* panelRankName = nullptr;
    kite::Node* panelRankPlayer = nullptr;
    kite::ui::Button* shieldButton = nullptr;
    kite::ui::Button* growButton = nullptr;
    kite::ui::Button* speedUpButton = nullptr;
    kite::ui::Button* spitButton = nullptr;
    kite::ui::Button* splitButton = nullptr;
    kite::ui::Button* btnPauseContinue = nullptr;
    kite::ui::TextAtlas* labelShieldStock = nullptr;
    kite::ui::TextAtlas* labelGrowStock = nullptr;
    kite::ui::TextAtlas* labelScore = nullptr;
    kite::ui::TextAtlas* labelRank = nullptr;
    kite::ui::TextAtlas* labelKillNum = nullptr;
    kite::ui::TextAtlas* labelCoinNum = nullptr;
    kite::ui::TextAtlas* labelBestScore = nullptr;
    kite::ui::TextAtlas* labelTime = nullptr;
    kite::ui::ImageView* imgTitle = nullptr;
    kite::LabelAtlas* clockLabel = nullptr;
    kite::LabelAtlas* endTimeLabel = nullptr;
    kite::LabelAtlas* shieldCountdown = nullptr;
};
