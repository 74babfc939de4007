#pragma once
// What holds the snakes from outside a match: the host's pause and the window's background.
// The host's calls may come from any thread; their work is posted to the main thread. The two
// holds are kept apart, so that ending one does not undo the other: the snakes move again only
// when nothing holds them (neither hold, nor the match's pause panel, nor a lost match).
//
// Pause stops every snake. Resume drops the host's hold, releases the snakes if nothing else
// holds them, and asks the match screen to re-read the item stock.
void hostPause();
void hostResume();
// The window went to the background / came back; the same as the host's pair, on a hold of its
// own. Main thread only.
void backgroundPause();
void backgroundResume();
// True while the host's pause or the background holds the snakes. Main thread only.
bool isHeldOutsideTheMatch();

// What the holds reach: the running match (found as the scene's layer "GameLayer").
class HeldMatch {
public:
    virtual ~HeldMatch() = default;
    // Every ball of the match stops, or goes on.
    virtual void holdBalls(bool held) = 0;
    // The match keeps its balls stopped by itself (its pause panel is up, or it is lost).
    virtual bool keepsBallsStopped() const = 0;
    // The host may have changed the item stock: the next frame reads it again.
    virtual void stockMayHaveChanged() = 0;
};
