#pragma once
// The main menu: start a match, change the name, settings with music and effects switches (and
// the options panel where the host offers one), the help, statistics and skin panels, quit.
#include "screen/BaseLayer.h"
#include "engine/media/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "online/OnlineServices.h"

class OnlineLayer;

class MainLayer : public BaseLayer {
public:
    // online: where ONLINE plays (a back-reference); null leaves ONLINE out.
    static MainLayer* createLayer(online::OnlineServices* online = nullptr);
    // Set when the start button opened the help first: closing the help starts the match.
    static bool ifHelp;

    bool init() override;
    void initData() override;
    void initUI() override;
    void initSetPanel();
    void setPlayerName(bool change);
    void dealButtonClick(kite::Ref* sender);
    void onKeyReleased(kite::KeyCode key);
    // The settings panel, when open.
    bool closeByBack() override;
    // Opens the online panel over the menu; null when this menu has no ONLINE.
    OnlineLayer* openOnline();

private:
    // The start flow: help first on a first entry, else the match; then the host's advert.
    void startMatch();
    // The back key closes the top-most panel or dialog over the menu; true when one was there.
    bool closeTopPanel();
    void closeSettings();
    // The mode switch's picture from the profile.
    void showMode();

    // False when "MainLayer.csb" could not be loaded: the set-up then fails.
    bool layoutLoaded = false;
    online::OnlineServices* online = nullptr;
    kite::Node* panelSet = nullptr;
    kite::Sprite* nameSprite = nullptr;
    kite::ui::Button* modeButton = nullptr;
    kite::ui::ImageView* musicMarker = nullptr;
    kite::ui::ImageView* effectMarker = nullptr;
    bool isMusic = true;
    bool isAudio = true;
};
