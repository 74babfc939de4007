#include "host/HostEvents.h"
#include "engine/app/Director.h"
#include "engine/scene/Node.h"
#include "screen/SceneManager.h"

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

HeldMatch* runningMatch() { return dynamic_cast<HeldMatch*>(SceneManager::getInstance()->findLayer("GameLayer")); }

void hold(bool OutsideHolds::*which) {
    holds().*which = true;
    if (HeldMatch* game = runningMatch()) game->holdBalls(true);
}

void release(bool OutsideHolds::*which) {
    holds().*which = false;
    if (isHeldOutsideTheMatch()) return;
    // NOTE: a match stopped by its pause panel, or lost, stays stopped; only the panel's own
    // buttons (or the next match) release it. A won match's snakes go on, as after its time-out.
    HeldMatch* game = runningMatch();
    if (!game || game->keepsBallsStopped()) return;
    game->holdBalls(false);
}

} // namespace

void hostPause() {
    kite::Director::getInstance()->getMainThreadQueue().post([] { hold(&OutsideHolds::host); });
}

void hostResume() {
    kite::Director::getInstance()->getMainThreadQueue().post([] {
        release(&OutsideHolds::host);
        if (HeldMatch* game = runningMatch()) game->stockMayHaveChanged();
    });
}

void backgroundPause() { hold(&OutsideHolds::background); }

void backgroundResume() {
    release(&OutsideHolds::background);
    if (HeldMatch* game = runningMatch()) game->stockMayHaveChanged();
}

bool isHeldOutsideTheMatch() { return holds().host || holds().background; }
