#pragma once
// The host on a desktop: the help is shown on the first start of a profile, no advertisements,
// a quit question (the quit panel inside the game; a scripted answer, when one is queued, is
// taken at once) and a short notice when the ball leaves the arena.
#include <deque>
#include <optional>
#include "host/Host.h"

class DesktopHost : public Host {
public:
    // The profile key that remembers that the help was shown once.
    static constexpr const char* kHelpShownKey = "host.helpShown";
    static constexpr const char* kTipsName = "tips_out_of_arena";
    static constexpr float kTipsShownSeconds = 1.5f;
    static constexpr float kTipsFadeSeconds = 0.5f;

    static DesktopHost& instance();

    std::optional<int> firstEntry() override;
    bool showAd() override;
    bool setIsShowExitDialog() override;
    bool showTipsDialog() override;
    // With askBeforeQuit (a web page, where a tap on quit is easily a mistake and ends the page's
    // game for good) the quit button opens the quit question as the back key does.
    void quitPressed() override;
    void setAskBeforeQuit(bool ask) { askBeforeQuit = ask; }
    // All three on a desktop.
    Options optionsOffered() const override { return {.fullscreen = true, .followPointer = true, .keyMap = true}; }

    // Scripted runs: the answer the next exit question gets (true: quit). Unanswered: the quit
    // panel opens and waits for yes, no or the back key.
    void queueExitAnswer(bool quit) { exitAnswers.push_back(quit); }
    size_t pendingExitAnswers() const { return exitAnswers.size(); }
    void clearExitAnswers() { exitAnswers.clear(); }

private:
    DesktopHost() = default;
    // Asked on the main thread at the start of a frame, never inside an input handler.
    void askExit();
    void exitAnswered(bool quit);

    std::deque<bool> exitAnswers;
    bool askBeforeQuit = false;
};
