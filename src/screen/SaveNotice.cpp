#include "screen/SaveNotice.h"
#include "engine/app/Director.h"
#include "engine/io/KeyValueStore.h"
#include "engine/media/Sprite.h"
#include "engine/scene/Scene.h"

namespace {

// Over every screen and dialog, as the tips notice.
constexpr int kZOrder = 10001;

// The picture that says why: another instance holds the profile, its file cannot be read or
// set aside, there is no folder, the lock's place holds something that cannot be locked, or the
// disk refuses the writes.
const char* pictureFor(kite::KeyValueStore::Saving why) {
    using Saving = kite::KeyValueStore::Saving;
    switch (why) {
    case Saving::InUse: return "notice_not_saved_in_use.png";
    case Saving::Unreadable:
    case Saving::CannotSetAside: return "notice_not_saved_unreadable.png";
    case Saving::NoFolder: return "notice_not_saved_nowhere.png";
    case Saving::CannotLock: return "notice_not_saved_no_lock.png";
    case Saving::On:
    case Saving::Failing: break;
    }
    return "notice_not_saved.png";
}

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
    kite::Sprite* sprite = kite::Sprite::create(pictureFor(kite::KeyValueStore::instance().saving()));
    if (!sprite) return;
    // Bottom left: clear of the match buttons, and of the menu's own with their labels.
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
