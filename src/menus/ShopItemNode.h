#pragma once
// One cell of the skin panel: the animated preview, the skin's name strip, the lock, the
// achievement requirement of a locked skin, the state button and the selectable background.
#include "screen/UIUtils.h"
#include "engine/media/Sprite.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"

class BallSkinSprite;

class ShopItemNode : public kite::Node {
public:
    // A cell for skin 1..16 whose two buttons report to handler; null on failure.
    static ShopItemNode* createNode(int skin, UIUtils::TouchHandler handler);
    const char* kindName() const override { return "ShopItemNode"; }

    bool init() override;
    void initData();
    // False when the cell's layout cannot be loaded.
    bool initUI();
    void initItemStatus(int skin, UIUtils::TouchHandler handler);
    void setSelectStatus(bool selected);
    void setUseStatus(bool used);

    int getSkinIndex() const { return skinIndex; }
    bool getIsOwned() const { return isOwned; }
    bool getIsUsed() const { return isUsed; }
    bool getIsAchiLocked() const { return isAchiLocked; }
    bool getIsSelected() const { return isSelected; }
    BallSkinSprite* getSkinPreview() const { return skinPreview; }
    kite::ui::ImageView* getLockImage() const { return lockImage; }
    kite::Sprite* getSkinNameSprite() const { return skinNameSprite; }
    kite::Sprite* getAchiSprite() const { return achiSprite; }
    kite::ui::Button* getDealButton() const { return dealButton; }
    kite::ui::Button* getSelectButton() const { return selectButton; }

private:
    // All of these live in the cell's own subtree.
    BallSkinSprite* skinPreview = nullptr;
    kite::ui::ImageView* lockImage = nullptr;
    kite::Sprite* skinNameSprite = nullptr;
    kite::Sprite* achiSprite = nullptr;
    kite::ui::Button* dealButton = nullptr;
    kite::ui::Button* selectButton = nullptr;
    int skinIndex = 0;
    bool isOwned = false;
    bool isUsed = false;
    bool isAchiLocked = false;
    bool isSelected = false;
};
