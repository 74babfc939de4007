#pragma once
// The online panel over the main menu: quick play, a private room for friends (its link, code
// and, when the game can draw one, a QR code), joining a room by its code typed on the keys, and
// hosting rooms from this computer for phones on the same network.
#include <memory>
#include <string>
#include "engine/media/LabelAtlas.h"
#include "engine/media/Sprite.h"
#include "engine/ui/Button.h"
#include "online/OnlineClient.h"
#include "online/OnlineServices.h"
#include "screen/BaseLayer.h"

class OnlineLayer : public BaseLayer {
public:
    static constexpr const char* kName = "OnlineLayer";
    static OnlineLayer* createLayer(online::OnlineServices& services);

    bool init() override;
    void initUI() override;
    void update(float dt) override;
    bool closeByBack() override;
    void dealButtonClick(kite::Ref* sender);
    void onKeyReleased(kite::KeyCode key);

    // Read-outs for tests and state dumps.
    enum class Stage { Choosing, TypingCode, MakingRoom, RoomReady, Problem };
    Stage getStage() const { return stage; }
    const std::string& getTypedCode() const { return typed; }
    const std::string& getLink() const { return link; }
    const std::string& getProblem() const { return problem; }
    bool showsQr() const { return qr != nullptr; }

private:
    // A seat in a room with the player's name and skin.
    std::unique_ptr<online::OnlineClient> connect(const std::string& server, net::Intent intent, const net::RoomCode& code);
    void play(std::unique_ptr<online::OnlineClient> client);
    void makeRoom(const std::string& server, std::string socketForLink, std::string page);
    void showChoices(bool on);
    void showProblem(const std::string& picture);
    void showRoom();
    kite::LabelAtlas* textLine(const std::string& text, float y, float scale);
    void close();

    online::OnlineServices* services = nullptr;   // owned by the application
    Stage stage = Stage::Choosing;
    std::string typed;
    std::string link;
    std::string linkSocket;   // the server address friends' link names
    std::string linkPage;
    std::string problem;
    std::unique_ptr<online::OnlineClient> waiting;   // the private room being made
    kite::Node* panel = nullptr;                     // owned through the scene graph, as are the rest
    kite::Node* choices = nullptr;
    kite::ui::Button* playButton = nullptr;
    kite::LabelAtlas* codeLine = nullptr;
    kite::LabelAtlas* linkLine = nullptr;
    kite::Sprite* qr = nullptr;
    kite::Sprite* problemPicture = nullptr;
};
