#include "menus/ShopItemNode.h"

#include <utility>
#include "engine/base/Log.h"
#include "engine/ui/LayoutLoader.h"
#include "profile/DataManager.h"
#include "world/BallSkinSprite.h"

namespace {

constexpr int kSkinCount = 16;
// Skins above this one are the achievement skins, locked until their match score is reached.
constexpr int kLastFreeSkin = 10;
constexpr float kNameWidth = 90.f, kNameHeight = 30.f;
constexpr float kAchiWidth = 130.f, kAchiHeight = 20.f;
// A selected locked cell drops its requirement strip by this much.
constexpr float kAchiSelectDrop = 10.f;

constexpr kite::Color3B kNameColor(120, 218, 251);
constexpr kite::Color3B kNameSelectedColor(255, 255, 255);
constexpr kite::Color3B kAchiColor(0, 0, 0);
constexpr kite::Color3B kAchiSelectedColor(255, 0, 0);

const char* const kUsePicture = "mall_skin_btn1.png";
const char* const kInUsePicture = "mall_skin_btn2.png";
const char* const kBadgePicture = "mall_skin_btn3.png";

// The same picture pressed and released: the press shows by the shrink.
void setButtonPicture(kite::ui::Button* button, const char* file) {
    button->loadTextures(file, file);
}

} // namespace

ShopItemNode* ShopItemNode::createNode(int skin, UIUtils::TouchHandler handler) {
    ShopItemNode* cell = kite::createAutoreleased<ShopItemNode>([](ShopItemNode& n) { return n.init(); });
    if (cell) cell->initItemStatus(skin, std::move(handler));
    return cell;
}

bool ShopItemNode::init() {
    if (!Node::init()) return false;
    initData();
    return initUI();
}

void ShopItemNode::initData() {
    isAchiLocked = false;
}

bool ShopItemNode::initUI() {
    kite::Node* layout = kite::ui::LayoutLoader::load("ShopItemNode.csb");
    if (!layout) return false;
    addChild(layout);

    auto* skinView = dynamic_cast<kite::ui::ImageView*>(UIUtils::seekNodeByName(layout, "img_skin"));
    lockImage = dynamic_cast<kite::ui::ImageView*>(UIUtils::seekNodeByName(layout, "img_lock"));
    skinNameSprite = dynamic_cast<kite::Sprite*>(UIUtils::seekNodeByName(layout, "sprite_name"));
    achiSprite = dynamic_cast<kite::Sprite*>(UIUtils::seekNodeByName(layout, "sprite_achi"));
    dealButton = dynamic_cast<kite::ui::Button*>(UIUtils::seekNodeByName(layout, "btn_deal"));
    selectButton = dynamic_cast<kite::ui::Button*>(UIUtils::seekNodeByName(layout, "btn_bg"));
    // A cell without its parts would crash the first touch: treat it as a broken layout.
    if (!skinView || !lockImage || !skinNameSprite || !achiSprite || !dealButton || !selectButton) {
        kite::logWarning("ShopItemNode", "ShopItemNode.csb lacks a part of the cell");
        return false;
    }

    skinPreview = BallSkinSprite::create(1, skinView);
    if (!skinPreview) return false;
    // Its timer runs only while it sits in the shown cell.
    addChild(skinPreview);

    // The state button is named after its state; the background is the selector.
    dealButton->setName("deal");
    selectButton->setName("select");
    // The strip must still scroll when a drag starts on a button.
    dealButton->setSwallowTouches(false);
    selectButton->setSwallowTouches(false);
    // Keyboard and pad focus go from state button to state button; focusing one selects its
    // cell (ShopLayer), so the background needs no focus of its own.
    selectButton->setFocusable(false);

    skinView->ignoreContentAdaptWithSize(true);
    return true;
}

void ShopItemNode::initItemStatus(int skin, UIUtils::TouchHandler handler) {
    skinIndex = skin;
    dealButton->addTouchEventListener(handler);
    selectButton->addTouchEventListener(std::move(handler));
    dealButton->setTag(skin);
    selectButton->setTag(skin);

    DataManager* profile = DataManager::getInstance();
    isOwned = profile->ownsSkin(skin);

    skinPreview->initSprite(skin);
    lockImage->setVisible(!isOwned);

    skinNameSprite->setTexture("mall_skin_names.png");
    skinNameSprite->setTextureRect(kite::Rect(0.f, (skin - 1) * kNameHeight, kNameWidth, kNameHeight));
    skinNameSprite->setColor(kNameColor);

    if (skin == profile->getSkinInUse()) {
        isUsed = true;
        setButtonPicture(dealButton, kInUsePicture);
        dealButton->setName("useed");
        return;
    }
    isUsed = false;
    if (isOwned) {
        setButtonPicture(dealButton, kUsePicture);
        dealButton->setName("use");
        return;
    }
    // Locked: the badge keeps the name "deal", which does nothing when released.
    isAchiLocked = true;
    setButtonPicture(dealButton, kBadgePicture);
    // Only the achievement skins have a requirement strip in the picture.
    if (skin > kLastFreeSkin && skin <= kSkinCount) {
        achiSprite->setTexture("mall_skin_achi.png");
        achiSprite->setTextureRect(
            kite::Rect(0.f, (skin - kLastFreeSkin) * kAchiHeight, kAchiWidth, kAchiHeight));
        achiSprite->setColor(kAchiColor);
        achiSprite->setVisible(true);
    }
}

void ShopItemNode::setSelectStatus(bool selected) {
    // NOTE: the strip moves by a fixed step, so it moves only on a real change or it would drift.
    const bool changed = isSelected != selected;
    isSelected = selected;
    selectButton->setBright(!selected);
    selectButton->setEnabled(!selected);
    skinPreview->setSelect(selected);
    skinNameSprite->setColor(selected ? kNameSelectedColor : kNameColor);
    if (isAchiLocked) {
        achiSprite->setColor(selected ? kAchiSelectedColor : kAchiColor);
        if (changed) {
            const float dy = selected ? -kAchiSelectDrop : kAchiSelectDrop;
            achiSprite->setPositionY(achiSprite->getPositionY() + dy);
        }
    }
}

void ShopItemNode::setUseStatus(bool used) {
    isUsed = used;
    setButtonPicture(dealButton, used ? kInUsePicture : kUsePicture);
    dealButton->setName(used ? "useed" : "use");
}
