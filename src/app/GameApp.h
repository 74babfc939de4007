#pragma once
#include "replay/Replay.h"
// The application object: the launch sequence, background and foreground.
#include <initializer_list>
#include <optional>
#include <string>
#include "engine/app/Application.h"
#include "engine/app/View.h"
#include "online/OnlineServices.h"

class GameApp : public kite::Application {
public:
    // What a scripted or test run may change about the launch; the defaults are the game's.
    struct LaunchOptions {
        // Seed of the random generator instead of the time (same seed, same run).
        std::optional<long> seed;
        // "MainLayer", or a screen to open right after the launch sequence: "GameLayer" starts
        // a match, "ShopLayer" / "InfoLayer" / "HelpLayer" open over the menu.
        std::string firstScreen = "MainLayer";
        // How the design area fills the screen: stretched (touch devices) or letterboxed.
        kite::ResolutionPolicy policy = kite::ResolutionPolicy::ExactFit;
        // Pixels a point of the pictures: 0 picks the set that suits the screen at start.
        int pictureScale = 0;
        // A recorded match to watch first (over the menu; leaving it shows the menu).
        std::optional<replay::Replay> replay;
        // Stop the run when that replay has played to its end (scripted checks).
        bool quitAfterReplay = false;
        // Online play: the server, the browser build's page for friends' links, and what the
        // program adds (hosting, QR codes). Copied into the application's own services.
        std::string server = online::OnlineServices::kDefaultServer;
        std::string page;
        // wss: a certificate authority to trust beside the system's (a self-hosted server's).
        std::string serverAuthority;
        std::function<std::unique_ptr<online::RoomHost>()> makeHost;
        std::function<std::optional<online::QrCode>(const std::string&)> makeQr;
        // Goes online at once: "quick", "friends", "host" or a room's code ("" stays on the menu).
        std::string online;
    };
    // The picture sets made by the generator (pixels a point), and the folder of a sharp one.
    static constexpr std::initializer_list<int> kPictureSets = {1, 2};
    static std::string pictureSetFolder(int scale);

    GameApp() : GameApp(LaunchOptions{}) {}
    // Names the game's data folder at once: a host may read the profile before the launch.
    explicit GameApp(LaunchOptions options);

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    // Sets the resource lookup to the picture set of the launch options or of the view's size.
    void choosePictureSet(const kite::View* view) const;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
    void applicationDidLeaveWindow() override;
    // A replay dropped on the window opens in the viewer over the screen shown.
    void applicationDidReceiveFile(const std::string& path) override;

    // The folder under the user's data folder that holds the profile.
    static constexpr const char* kDataFolderName = "brevon";

    // Screen names --screen accepts.
    static bool isKnownScreen(const std::string& name);
    // What --online accepts: "quick", "friends", "host" or a room's code.
    static bool isOnlineStart(const std::string& what);
    online::OnlineServices& getOnline() { return onlineServices; }

private:
    // False when the screen asked for could not be built.
    bool openFirstScreen();
    bool goOnline();
    LaunchOptions launch;
    online::OnlineServices onlineServices;
};
