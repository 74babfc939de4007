/*
 * Drives the online panel from opening to the moment a match takes over. BaseLayer::init runs
 * initUI, which builds the pictures and buttons, and from then on the stage field decides what
 * clicks, keys and the back key do. Quick play and a typed code go straight from connect to play,
 * while a private room first keeps its client in waiting, which update steps each frame until the
 * server answers. showRoom then presents the code and link, and play hands the same client to the
 * match. Failures while waiting, or in starting to host, end in showProblem, which offers the
 * choices again.
 */
#include "menus/OnlineLayer.h"

#include "engine/app/Director.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/media/Texture.h"
#include "engine/ui/Widget.h"
#include "match/GameLayer.h"
#include "profile/DataManager.h"
#include "screen/SceneManager.h"
#include "screen/SoundManager.h"

namespace {

constexpr const char* kLogTag = "online";
constexpr float kPanelW = 660.f, kPanelH = 460.f;
// The character map: ' ' .. '~', 16 x 26 each.
constexpr int kCharW = 16, kCharH = 26;
// A QR module drawn this many points wide at most, with a quiet zone of 4 modules.
constexpr int kQuiet = 4;
// The code is scaled to 210 points a side. Centred on kQrAt it spans x 65 to 275 and y 130 to 340,
// clear of the room code on its right and the link line at y 95.
constexpr float kQrSide = 210.f;
const kite::Vec2 kQrAt{170.f, 235.f};
const kite::Vec2 kRoomCodeAt{460.f, 310.f};
const kite::Vec2 kTypedCodeAt{330.f, 250.f};

// The name does double duty: it is set on the button and is also what dealButtonClick compares to
// pick the action, so a rename has to be made in both places.
struct ChoiceButton {
    const char* name;
    const char* picture;
    kite::Vec2 at;   // within the panel
};
// Two columns and two rows: with a 660 wide panel the columns stand at x 180 and 480.
const ChoiceButton kChoices[] = {
    {"btn_online_quick", "btn_online_quick.png", {kPanelW / 2.f - 150.f, 300.f}},
    {"btn_online_friends", "btn_online_friends.png", {kPanelW / 2.f + 150.f, 300.f}},
    {"btn_online_join", "btn_online_join.png", {kPanelW / 2.f - 150.f, 200.f}},
    {"btn_online_host", "btn_online_host.png", {kPanelW / 2.f + 150.f, 200.f}},
};

// Paints one pixel per module, black on opaque white, and leaves the enlarging to the sprite's
// scale. A code 21 modules wide gives a picture of 21 + 2 * 4 = 29 pixels a side, 29 * 29 * 4 =
// 3364 bytes.
kite::Texture* qrTexture(const online::QrCode& code) {
    const int side = code.width + 2 * kQuiet;
    std::vector<uint8_t> rgba(static_cast<size_t>(side) * side * 4, 255);
    for (int y = 0; y < code.width; ++y)
        for (int x = 0; x < code.width; ++x)
            if (code.dark[static_cast<size_t>(y) * code.width + x]) {
                // Module (0, 0) lands on pixel (4, 4), inside the quiet zone. The alpha byte keeps
                // its 255 from the fill.
                uint8_t* p = &rgba[(static_cast<size_t>(y + kQuiet) * side + (x + kQuiet)) * 4];
                p[0] = p[1] = p[2] = 0;
            }
    return kite::Texture::createFromPixels(rgba.data(), side, side, "online-qr");
}

} // namespace

OnlineLayer* OnlineLayer::createLayer(online::OnlineServices& services) {
    OnlineLayer* layer = kite::createAutoreleased<OnlineLayer>([&services](OnlineLayer& l) {
        // Has to be set before init, because initUI already asks services whether this program can
        // host.
        l.services = &services;
        return l.init();
    });
    if (layer) layer->setName(kName);
    return layer;
}

// Fails when the panel picture did not load, as everything else hangs on panel. The key listener
// is tied to this node, and scheduleUpdate is what gets update called while a room is being made.
bool OnlineLayer::init() {
    if (!BaseLayer::init()) return false;
    if (!panel) return false;
    auto* keys = kite::KeyListener::create();
    if (!keys) return false;
    keys->onKeyReleased = [this](kite::KeyCode key) { onKeyReleased(key); };
    kite::Director::getInstance()->getEventDispatcher().addEventListenerWithSceneGraphPriority(keys, this);
    scheduleUpdate();
    return true;
}

// Returning early leaves panel null, which init reports as failure. A choice, close or play button
// that cannot be made is skipped, so the later code tests playButton and the text lines for null
// before using them.
void OnlineLayer::initUI() {
    // A cover that takes every touch: the menu behind stays out of reach.
    if (kite::ui::Widget* cover = kite::ui::Widget::create()) {
        cover->setContentSize({1024.f, 576.f});
        cover->setAnchorPoint({0.f, 0.f});
        cover->setTouchEnabled(true);
        addChild(cover);
    }
    // The middle of the 1024 x 576 screen. Later positions are relative to the panel, not to the
    // screen.
    kite::Sprite* back = kite::Sprite::create("online_panel.png");
    if (!back) return;
    back->setPosition(512.f, 288.f);
    addChild(back);
    panel = back;

    const auto onClick = [this](kite::Ref* sender) { dealButtonClick(sender); };
    // The four choices share one parent node so that showChoices can hide or show them together.
    choices = kite::Node::create();
    panel->addChild(choices);
    for (const ChoiceButton& c : kChoices) {
        kite::ui::Button* b = kite::ui::Button::create(c.picture);
        if (!b) continue;
        b->setName(c.name);
        b->setPosition(c.at);
        b->addClickEventListener(onClick);
        // Only a program that carries the server can host.
        if (std::string(c.name) == "btn_online_host") b->setVisible(services->canHost());
        choices->addChild(b);
    }
    if (kite::ui::Button* close = kite::ui::Button::create("btn_close.png")) {
        close->setName("btn_online_close");
        close->setPosition(kPanelW - 40.f, kPanelH - 40.f);
        close->addClickEventListener(onClick);
        panel->addChild(close, 5);
    }
    playButton = kite::ui::Button::create("btn_online_play.png");
    if (playButton) {
        playButton->setName("btn_online_play");
        playButton->setPosition(460.f, 215.f);
        playButton->addClickEventListener(onClick);
        playButton->setVisible(false);
        panel->addChild(playButton, 5);
    }
    // Both lines start empty and are filled by stage. codeLine serves typing and the finished
    // room, so makeRoom and the join button each move it to their own place.
    codeLine = textLine("", kTypedCodeAt.y, 1.6f);
    linkLine = textLine("", 95.f, 0.8f);
}

// Makes a line of text centred on the panel at height y, from a character picture that begins at
// the space. Needs panel to exist, and returns null when the picture cannot be used.
kite::LabelAtlas* OnlineLayer::textLine(const std::string& text, float y, float scale) {
    kite::LabelAtlas* label = kite::LabelAtlas::create(text, "online_chars.png", kCharW, kCharH, ' ');
    if (!label) return nullptr;
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition(kPanelW / 2.f, y);
    label->setScale(scale);
    panel->addChild(label, 4);
    return label;
}

void OnlineLayer::showChoices(bool on) {
    if (choices) choices->setVisible(on);
}

// Brings the panel back to the choices with a picture of what went wrong below them, from whatever
// stage it was in. The room's code, link, QR sprite and play button go, since they belong to a
// room that is no longer held.
void OnlineLayer::showProblem(const std::string& picture) {
    stage = Stage::Problem;
    problem = picture;
    // Gives up the client, and with waiting null update has nothing to step.
    waiting.reset();
    showChoices(true);
    if (playButton) playButton->setVisible(false);
    if (codeLine) codeLine->setString("");
    if (linkLine) linkLine->setString("");
    if (qr) {
        qr->removeFromParentAndCleanup(true);
        qr = nullptr;
    }
    if (problemPicture) problemPicture->removeFromParentAndCleanup(true);
    problemPicture = kite::Sprite::create(picture);
    if (problemPicture) {
        problemPicture->setPosition(kPanelW / 2.f, 95.f);
        problemPicture->setScale(0.8f);
        panel->addChild(problemPicture, 6);
    }
}

std::unique_ptr<online::OnlineClient> OnlineLayer::connect(const std::string& server, net::Intent intent,
                                                            const net::RoomCode& code) {
    DataManager* profile = DataManager::getInstance();
    net::Hello hello;
    hello.intent = intent;
    hello.code = code;
    // The profile's numbers are forced into 1..40 for names and 1..16 for skins before they are
    // narrowed to a byte: 0 is sent as 1, and 57 as name 40.
    hello.name = static_cast<uint8_t>(std::clamp(profile->getNameIndex(), 1, 40));
    hello.skin = static_cast<uint8_t>(std::clamp(profile->getSkinInUse(), 1, 16));
    return std::make_unique<online::OnlineClient>(services->connector(server), hello);
}

// Takes over the client and passes it to the match screen. If that screen cannot be built, the
// client is gone with it and this panel stays up.
void OnlineLayer::play(std::unique_ptr<online::OnlineClient> client) {
    GameLayer* match = GameLayer::createOnlineLayer(std::move(client));
    if (!match) {
        kite::logWarning(kLogTag, "the online match screen could not be built");
        return;
    }
    // Replaces this panel and the menu: nothing of them is touched afterwards.
    retain();
    // The extra reference lasts until the autorelease pool is emptied, so this object outlives the
    // click or key handler still running on it even if addLayer drops the panel.
    autorelease();
    SceneManager::getInstance()->addLayer(match);
}

// server is the address this program connects to, while socketForLink and page are what friends
// are given. They are the same server for an online room but differ when hosting here.
void OnlineLayer::makeRoom(const std::string& server, std::string socketForLink, std::string page) {
    stage = Stage::MakingRoom;
    showChoices(false);
    if (problemPicture) {
        problemPicture->removeFromParentAndCleanup(true);
        problemPicture = nullptr;
    }
    linkSocket = std::move(socketForLink);
    linkPage = std::move(page);
    if (codeLine) {
        codeLine->setString("...");
        codeLine->setPosition(kRoomCodeAt);
    }
    // Setting waiting starts the stepping in update, which goes on to showRoom or showProblem.
    waiting = connect(server, net::Intent::CreatePrivate, {});
}

// Needs a client in waiting that has been given its room, because the code is read without a test.
// update calls it once per room: the stage set here stops a second call.
void OnlineLayer::showRoom() {
    stage = Stage::RoomReady;
    const net::RoomCode code = *waiting->room();
    link = online::roomLink(linkPage, code, linkSocket);
    kite::logf(kLogTag, "room %s: %s", net::toString(code).c_str(), link.c_str());
    if (codeLine) codeLine->setString(net::toString(code));
    // No page to open: the friends type the code in the game, on this server.
    if (linkLine) linkLine->setString(link.empty() ? linkSocket : link);
    if (playButton) playButton->setVisible(true);
    // Without a page there is no link worth scanning. An encoder that yields nothing, or a failed
    // texture, leaves just the code and link lines.
    if (services->makeQr && !linkPage.empty()) {
        if (auto code = services->makeQr(link)) {
            if (kite::Texture* t = qrTexture(*code)) {
                qr = kite::Sprite::createWithTexture(t);
                if (qr) {
                    qr->setPosition(kQrAt);
                    // Scales by the sprite's own width, so codes with more modules come out the
                    // same size: 29 wide is enlarged by about 7.2, 41 wide by about 5.1.
                    qr->setScale(kQrSide / qr->getContentSize().width);
                    panel->addChild(qr, 4);
                }
            }
        }
    }
}

void OnlineLayer::update(float) {
    if (!waiting) return;
    // The seat is kept while the panel shows the room: the ball waits where it came in.
    waiting->step({});
    // Respawning counts as having a seat too, since the unattended ball may be eaten while friends
    // are awaited. Any status not named here is taken as the end of the connection.
    switch (waiting->status()) {
    case online::OnlineStatus::Connecting: break;
    case online::OnlineStatus::Playing:
    case online::OnlineStatus::Respawning:
        if (stage == Stage::MakingRoom) showRoom();
        break;
    default:
        showProblem(GameLayer::problemPicture(waiting->problem()));
        break;
    }
}

// Serves the choices, the close button and the play button, told apart by node name.
void OnlineLayer::dealButtonClick(kite::Ref* sender) {
    auto* node = dynamic_cast<kite::Node*>(sender);
    if (!node) return;
    SoundManager::getInstance()->playBtnClickAudio();
    const std::string& name = node->getName();
    if (name == "btn_online_close") {
        close();
    } else if (name == "btn_online_quick") {
        play(connect(services->server, net::Intent::QuickPlay, {}));
    } else if (name == "btn_online_friends") {
        makeRoom(services->server, services->server, services->page);
    } else if (name == "btn_online_join") {
        stage = Stage::TypingCode;
        typed.clear();
        showChoices(false);
        if (codeLine) {
            codeLine->setString("________");
            codeLine->setPosition(kTypedCodeAt);
        }
    } else if (name == "btn_online_host") {
        std::string why;
        if (!services->startHosting(why)) {
            kite::logWarning(kLogTag, "cannot host: %s", why.c_str());
            showProblem("online_title_host_failed.png");
            return;
        }
        online::RoomHost* host = services->host();
        // The player's own client goes through the loopback address, while friends get the network
        // address, as loopback would lead their phones back to themselves.
        makeRoom(host->loopbackSocket(), host->networkSocket(), host->networkPage());
    } else if (name == "btn_online_play" && stage == Stage::RoomReady && waiting) {
        // Moving the client out leaves waiting null, so a second press or Enter does nothing.
        play(std::move(waiting));
    }
}

// Enter starts the match once the room is ready. While a code is typed, each key edits it and the
// line is redrawn, and Enter joins only if the text parses as a room code.
void OnlineLayer::onKeyReleased(kite::KeyCode key) {
    // The back key reaches closeByBack through the scene.
    if (kite::isBackKey(key)) return;
    if (stage != Stage::TypingCode) {
        if (key == kite::KeyCode::Enter && stage == Stage::RoomReady && waiting) play(std::move(waiting));
        return;
    }
    char c = 0;
    // Relies on the letter key codes being consecutive: the key C is 2 past A and gives 'C'. The
    // digits below work the same way.
    if (key >= kite::KeyCode::A && key <= kite::KeyCode::Z) c = static_cast<char>('A' + (static_cast<int>(key) - static_cast<int>(kite::KeyCode::A)));
    if (key >= kite::KeyCode::Num0 && key <= kite::KeyCode::Num9)
        c = static_cast<char>('0' + (static_cast<int>(key) - static_cast<int>(kite::KeyCode::Num0)));
    if (key == kite::KeyCode::Backspace && !typed.empty()) typed.pop_back();
    // Characters outside the code alphabet are dropped silently. The length limit also keeps the
    // underscore count in the next step from going below zero.
    if (c && net::kCodeAlphabet.find(c) != std::string_view::npos && typed.size() < static_cast<size_t>(net::kCodeLength))
        typed += c;
    if (codeLine) codeLine->setString(typed + std::string(static_cast<size_t>(net::kCodeLength) - typed.size(), '_'));
    if (key == kite::KeyCode::Enter) {
        if (const auto code = net::parseRoomCode(typed)) play(connect(services->server, net::Intent::JoinCode, *code));
    }
}

// From typing or a problem, back returns to the choices. In the other stages it closes the whole
// panel, which gives up a room being made or shown.
bool OnlineLayer::closeByBack() {
    if (stage == Stage::TypingCode || stage == Stage::Problem) {
        stage = Stage::Choosing;
        showChoices(true);
        if (codeLine) codeLine->setString("");
        if (problemPicture) {
            problemPicture->removeFromParentAndCleanup(true);
            problemPicture = nullptr;
        }
        return true;
    }
    close();
    return true;
}

// Runs once, however often it is asked. The client leaves its room before the panel is removed.
void OnlineLayer::close() {
    if (closing) return;
    closing = true;
    if (waiting) waiting->leave();
    SceneManager::getInstance()->removeLayerByName(kName);
}
