#pragma once
// A small "Loading…" panel with a bar over a screen while what the next screen draws is still
// on its way (a browser loads everything but the menu behind it); the next screen then opens by
// itself. Where nothing is awaited (the desktop, or once the files are in) it opens at once.
#include <functional>
#include <string>
#include <vector>
#include "engine/scene/Node.h"

namespace kite {
class Sprite;
}

class PackWait : public kite::Node {
public:
    static constexpr const char* kName = "pack_wait";
    // The search folders the screens beyond the menu draw from.
    static const std::vector<std::string>& pictureFolders();
    // Runs `then` now when no file of `folders` is on its way; otherwise shows the panel over
    // `screen` and runs it once they are all in. Asked again while waiting, the newer `then`
    // replaces the older one.
    static void whenReady(kite::Node* screen, const std::vector<std::string>& folders, std::function<void()> then);
    // 0..1, as the bar shows it.
    float shown() const { return shown_; }

    void update(float dt) override;

private:
    bool setUp(std::vector<std::string> folders, std::function<void()> then);
    void showProgress();
    std::vector<std::string> folders_;
    std::function<void()> then_;
    kite::Sprite* bar_ = nullptr;
    float barWidth_ = 0.f;
    float barHeight_ = 0.f;
    float shown_ = 0.f;
};
