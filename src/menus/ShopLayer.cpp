/*
 * Builds a horizontally scrolling strip of skin cells, either one for each skin or just the owned
 * ones, and handles the panel's tabs, refills and closing. Switching tabs empties the strip and
 * makes the cells again, so a cell pointer lives no longer than the current view. Cells report
 * their touches back here: pressing a background moves the selection, releasing a state button
 * named "use" changes the skin in use. Cells are looked up through getItem, which gives null for a
 * skin the current view lacks.
 */
#include "menus/ShopLayer.h"

#include <string>
#include "screen/SceneManager.h"
#include "screen/SoundManager.h"
#include "screen/UIUtils.h"
#include "engine/actions/Actions.h"
#include "engine/ui/LayoutLoader.h"
#include "menus/ShopItemNode.h"
#include "profile/DataManager.h"

namespace {

constexpr float kCellY = 10.f;
constexpr float kViewWidth = 1024.f;
constexpr float kPressedScale = 0.9f;

// Guards the indexing of items: skin 0 or 17 would land outside its 16 entries.
bool isSkin(int skin) { return skin >= 1 && skin <= ShopLayer::kSkinCount; }

} // namespace

ShopLayer* ShopLayer::createLayer() {
    ShopLayer* layer = kite::createAutoreleased<ShopLayer>([](ShopLayer& l) { return l.init(); });
    // Closing finds the layer by this name, so it must match the string passed to
    // removeLayerByName.
    if (layer) layer->setName("ShopLayer");
    return layer;
}

bool ShopLayer::init() {
    if (!BaseLayer::init()) return false;
    // Without its layout the panel could not even be closed.
    if (!scrollView || !buyTab || !useTab) return false;
    showShopItem();
    return true;
}

void ShopLayer::initData() {
    selectIndex = 1;
    // Read from the profile on opening; afterwards the release of a "use" button updates both this
    // and the profile.
    useIndex = DataManager::getInstance()->getSkinInUse();
}

void ShopLayer::initUI() {
    kite::Node* layout = kite::ui::LayoutLoader::load("ShopLayer.csb");
    if (!layout) return;
    addChild(layout);

    auto onClick = [this](kite::Ref* sender) { dealButtonClick(sender); };
    UIUtils::initButtonClick(layout, "btn_close", onClick);
    buyTab = UIUtils::initButtonClick(layout, "btn_buy", onClick);
    useTab = UIUtils::initButtonClick(layout, "btn_use", onClick);
    // The shop sells nothing, so the balance is not shown.
    // The balance shows beside the refills it pays for.
    coinLabel = dynamic_cast<kite::ui::TextAtlas*>(UIUtils::seekNodeByName(layout, "atlasLabel_coin"));
    UIUtils::initButtonClick(layout, "btn_refill_shield", onClick);
    UIUtils::initButtonClick(layout, "btn_refill_grow", onClick);
    showCoins();
    scrollView = dynamic_cast<kite::ui::ScrollView*>(UIUtils::seekNodeByName(layout, "scrollView_shopItem"));
}

ShopItemNode* ShopLayer::getItem(int skin) const {
    return isSkin(skin) ? items[skin - 1] : nullptr;
}

void ShopLayer::changeShop(bool shop) {
    // The tab of the view being shown is disabled and the other enabled, so a click leads to the
    // other view.
    buyTab->setBright(!shop);
    buyTab->setEnabled(!shop);
    useTab->setBright(shop);
    useTab->setEnabled(shop);
}

void ShopLayer::clearItems() {
    // The press refers to cells about to go, so it is dropped with them; a later cancel then
    // cannot bring back a selection from the old view.
    pressSelect.reset();
    scrollView->removeAllChildren();
    items.fill(nullptr);
    scrollView->setInnerContainerSize(kite::Size(kViewWidth, kInnerHeight));
    scrollView->jumpToLeft();
}

void ShopLayer::addItem(int skin, int slot) {
    ShopItemNode* cell = ShopItemNode::createNode(
        skin, [this](kite::Ref* sender, kite::ui::TouchEventType type) { dealButtonTouch(sender, type); });
    if (!cell) return;
    // The position follows the slot while items follows the skin: skin 5 as the third owned one
    // sits at x = 2 * 220 = 440 but is stored in items[4].
    cell->setPosition(slot * kCellWidth, kCellY);
    // The focus coming to a cell (keyboard, pad) selects it as a touch on it would.
    if (kite::ui::Button* deal = cell->getDealButton())
        deal->setFocusCallback([this, skin](kite::ui::Widget*) { selectCell(skin); });
    scrollView->addChild(cell);
    items[skin - 1] = cell;
}

void ShopLayer::showShopItem() {
    changeShop(true);
    clearItems();
    for (int skin = 1; skin <= kSkinCount; ++skin) {
        addItem(skin, skin - 1);
        if (skin == 1 && items[0]) {
            // Set directly because selectCell returns early when the skin already equals
            // selectIndex, as skin 1 does when the panel first opens.
            items[0]->setSelectStatus(true);
            selectIndex = 1;
        }
    }
    scrollView->setInnerContainerSize(kite::Size(kSkinCount * kCellWidth, kInnerHeight));
    scrollView->setScrollBarEnabled(false);
}

void ShopLayer::showWarehouse() {
    changeShop(false);
    clearItems();
    DataManager* profile = DataManager::getInstance();
    int count = 0;
    for (int skin = 1; skin <= kSkinCount; ++skin) {
        if (!profile->ownsSkin(skin)) continue;
        ++count;
        addItem(skin, count - 1);
        if (count == 1 && items[skin - 1]) {
            items[skin - 1]->setSelectStatus(true);
            selectIndex = skin;
        }
    }
    // The width counts the owned skins, not the highest skin number: owning 1, 4 and 12 gives 3 *
    // 220 = 660.
    scrollView->setInnerContainerSize(kite::Size(count * kCellWidth, kInnerHeight));
    scrollView->setScrollBarEnabled(false);
}

void ShopLayer::dealButtonClick(kite::Ref* sender) {
    auto* button = dynamic_cast<kite::Node*>(sender);
    if (!button) return;
    SoundManager::getInstance()->playBtnClickAudio();
    const std::string& name = button->getName();
    if (name == "btn_close") {
        // Marks the layer as going, so that a back press arriving before it is gone does not
        // remove it a second time in closeByBack.
        closing = true;
        SceneManager::getInstance()->removeLayerByName("ShopLayer");
    } else if (name == "btn_buy") {
        showShopItem();
    } else if (name == "btn_use") {
        showWarehouse();
    } else if (name == "btn_refill_shield") {
        buyRefill(1);
    } else if (name == "btn_refill_grow") {
        buyRefill(2);
    }
}

bool ShopLayer::buyRefill(int item) {
    DataManager* profile = DataManager::getInstance();
    if (!profile) return false;
    const bool affordable = profile->getCoinNum() >= kRefillPrice;
    if (affordable) {
        // Coins and stock change together, and just when the full price is there: 99 coins buy
        // nothing, 100 leave 0.
        profile->addCoins(-kRefillPrice);
        profile->addItemStock(item, 1);
    }
    showCoins();
    // Too few coins: the balance blinks red.
    if (!affordable && coinLabel) {
        // A restore still pending from an earlier refusal would turn the label white too soon, so
        // it is stopped before the new blink.
        coinLabel->stopAllActions();
        coinLabel->setColor(kite::Color3B(255, 80, 60));
        kite::ui::TextAtlas* label = coinLabel;
        coinLabel->runAction(kite::Sequence::createWith(
            kite::DelayTime::create(0.6f), kite::CallFunc::create([label] { label->setColor(kite::Color3B::WHITE); })));
    }
    return affordable;
}

void ShopLayer::showCoins() {
    DataManager* profile = DataManager::getInstance();
    if (!coinLabel || !profile) return;
    coinLabel->setString(std::to_string(profile->getCoinNum()));
    coinLabel->setVisible(true);
}

void ShopLayer::dealButtonTouch(kite::Ref* sender, kite::ui::TouchEventType type) {
    auto* button = dynamic_cast<kite::Node*>(sender);
    if (!button) return;
    const int skin = button->getTag();
    ShopItemNode* cell = getItem(skin);
    // Only the buttons of a cell in the current view carry a skin tag.
    if (!cell) return;

    switch (type) {
    case kite::ui::TouchEventType::Began:
        SoundManager::getInstance()->playBtnClickAudio();
        if (button->getName() == "select") {
            // The selected cell's background is disabled; a direct call must not unselect it.
            if (skin == selectIndex) return;
            // selectCell overwrites selectIndex, so the old selection is read first; a cancel
            // needs it to go back.
            const int before = selectIndex;
            selectCell(skin);
            pressSelect = {skin, before};
        } else {
            button->setScale(kPressedScale);
        }
        break;
    case kite::ui::TouchEventType::Moved:
        break;
    case kite::ui::TouchEventType::Ended:
        // A finished press keeps its selection, leaving nothing for a later cancel to undo.
        if (button->getName() == "select") pressSelect.reset();
        button->setScale(1.f);
        if (button->getName() == "use") {
            // The skin used before may have no cell in this view; the new one is recorded all the
            // same.
            if (ShopItemNode* previous = getItem(useIndex)) previous->setUseStatus(false);
            cell->setUseStatus(true);
            useIndex = skin;
            DataManager::getInstance()->setSkinInUse(useIndex);
        }
        break;
    case kite::ui::TouchEventType::Canceled:
        button->setScale(1.f);
        // A press that turned into a scroll (or left the cell) selects nothing after all.
        if (button->getName() == "select" && pressSelect && pressSelect->skin == skin) {
            const int before = pressSelect->before;
            pressSelect.reset();
            // Goes back just when the pressed cell is still the selected one; if the focus moved
            // the selection meanwhile, that newer choice stands.
            if (selectIndex == skin && getItem(before)) selectCell(before);
        }
        break;
    }
}

void ShopLayer::selectCell(int skin) {
    ShopItemNode* cell = getItem(skin);
    // A skin without a cell changes nothing, so the old cell is not switched off without a new one
    // to replace it.
    if (!cell || skin == selectIndex) return;
    if (ShopItemNode* previous = getItem(selectIndex)) previous->setSelectStatus(false);
    cell->setSelectStatus(true);
    selectIndex = skin;
}

bool ShopLayer::closeByBack() {
    // A second call returns true as well, without another click sound or removal.
    if (closing) return true;
    closing = true;
    SoundManager::getInstance()->playBtnClickAudio();
    SceneManager::getInstance()->removeLayerByName("ShopLayer");
    return true;
}
