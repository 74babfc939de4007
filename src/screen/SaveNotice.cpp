#include "screen/SaveNotice.h"
#include "engine/app/Director.h"
#include "engine/io/KeyValueStore.h"
#include "engine/media/Sprite.h"
#include "engine/scene/Scene.h"

namespace {

// Over every screen and dialog, as the tips notice.
constexpr int kZOrder = 10001;

void show(bool saves) {
    kite::Director* director = kite::Director::getInstance();
    // Looked up at each call: the listener outlives any one scene in tests.
    kite::Scene* scene = director->getRunningScene();
    if (!scene) return;
    kite::Node* notice = scene->getChildByName(SaveNotice::kName);
    if (saves) {
        if (notice) notice->removeFromParent();
        return;
    }
    if (notice) return;
    kite::Sprite* sprite = kite::Sprite::create("notice_not_saved.png");
    if (!sprite) return;
    // Bottom left: clear of the match buttons, and of the menu's own.
    sprite->setAnchorPoint(kite::Vec2(0.f, 0.f));
    sprite->setPosition(6.f, 6.f);
    scene->addChild(sprite, kZOrder, SaveNotice::kName);
}

} // namespace

void SaveNotice::showNotSaved() { show(false); }

void SaveNotice::attach() {
    kite::KeyValueStore& store = kite::KeyValueStore::instance();
    store.setSavingListener(show);
    if (!store.savesChanges()) show(false);
}
