#include "host/HostEvents.h"
#include "app/SceneManager.h"
#include "engine/app/Director.h"
#include "match/GameLayer.h"

namespace {

// The two outside holds; touched on the main thread only.
struct OutsideHolds {
    bool host = false;
    bool background = false;
};

OutsideHolds& holds() {
    static OutsideHolds held;
    return held;
}

void hold(bool OutsideHolds::*which) {
    holds().*which = true;
    if (GameLayer* game = SceneManager::getInstance()->runningMatch()) game->holdBalls(true);
}

void release(bool OutsideHolds::*which) {
    holds().*which = false;
    if (isHeldOutsideTheMatch()) return;
    // NOTE: a match stopped by its pause panel, or lost, stays stopped; only the panel's own
    // buttons (or the next match) release it. A won match's snakes go on, as after its time-out.
    GameLayer* game = SceneManager::getInstance()->runningMatch();
    if (!game || game->getIsPause() || game->isMatchLost()) return;
    game->holdBalls(false);
}

} // namespace

void hostPause() {
    kite::Director::getInstance()->getMainThreadQueue().post([] { hold(&OutsideHolds::host); });
}

void hostResume() {
    kite::Director::getInstance()->getMainThreadQueue().post([] {
        release(&OutsideHolds::host);
        GameLayer::isUpdateNum = true;
    });
}

void backgroundPause() { hold(&OutsideHolds::background); }

void backgroundResume() {
    release(&OutsideHolds::background);
    GameLayer::isUpdateNum = true;
}

bool isHeldOutsideTheMatch() { return holds().host || holds().background; }
