#pragma once
// The game's view of its host application: the four calls the game makes into it.
// Each call may be unavailable (the host lacks the method): the result says so.
#include <optional>
#include <string>

class Host {
public:
    virtual ~Host() = default;
    // "firstEntry": 0 when the help has been seen; nullopt when the host has no such method.
    virtual std::optional<int> firstEntry() = 0;
    // "showAd"; false when unavailable.
    virtual bool showAd() = 0;
    // "setIsShowExitDialog": the host asks the player whether to quit.
    virtual bool setIsShowExitDialog() = 0;
    // "showTipsDialog": the player's ball left the arena.
    virtual bool showTipsDialog() = 0;
    // The main menu's quit button: the game ends at once, unless the host asks first.
    virtual void quitPressed();
    // Hands a file to the player (an exported replay): by default written into the player's
    // Downloads folder. False with the reason; `where` says where it went.
    virtual bool offerFile(const std::string& name, const std::string& bytes, std::string& where);

    // What the options panel offers on this host. None (a phone: always full screen, neither
    // keys nor a pointer) leaves its button out of the settings panel.
    struct Options {
        bool fullscreen = false;
        bool followPointer = false;
        bool keyMap = false;
        bool any() const { return fullscreen || followPointer || keyMap; }
    };
    virtual Options optionsOffered() const { return {}; }

    // The host in use (the desktop host unless another was installed). Never null.
    static Host& get();
    // Installs another host (the Java bridge, tests); the previous one is returned.
    static Host* install(Host* host);
};
