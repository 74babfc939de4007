#pragma once
// The skin panel: a horizontal strip of skin cells, with a tab for all skins and one for the
// owned skins; selecting a cell animates its preview, its "use" button puts the skin into use.
#include <array>
#include <optional>
#include "screen/BaseLayer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/Widget.h"

class ShopItemNode;

class ShopLayer : public BaseLayer {
public:
    static constexpr int kSkinCount = 16;
    static constexpr float kCellWidth = 220.f;
    static constexpr float kInnerHeight = 370.f;
    // What one refill of an item (1 shield, 2 grow) costs in coins.
    static constexpr int kRefillPrice = 100;

    static ShopLayer* createLayer();

    bool init() override;
    void initData() override;
    void initUI() override;
    void showShopItem();
    void showWarehouse();
    void changeShop(bool shop);
    void dealButtonClick(kite::Ref* sender);
    bool closeByBack() override;
    void dealButtonTouch(kite::Ref* sender, kite::ui::TouchEventType type);

    // The cell of skin 1..16 in the current view, or null.
    ShopItemNode* getItem(int skin) const;
    int getSelectIndex() const { return selectIndex; }
    int getUseIndex() const { return useIndex; }
    kite::ui::ScrollView* getScrollView() const { return scrollView; }
    kite::ui::Button* getBuyTab() const { return buyTab; }
    kite::ui::Button* getUseTab() const { return useTab; }
    // Buys one of item 1 (shield) or 2 (grow) when the coins allow; true when bought.
    bool buyRefill(int item);

private:
    void showCoins();
    // Empties the strip and forgets its cells.
    void clearItems();
    void addItem(int skin, int slot);
    // Moves the selection to a cell of the current view.
    void selectCell(int skin);

    kite::ui::ScrollView* scrollView = nullptr;
    // Cells by skin index - 1; the scroll view owns them.
    std::array<ShopItemNode*, kSkinCount> items{};
    int selectIndex = 1;
    // A background press in progress: its cell and the one selected before it.
    struct PressSelect {
        int skin;
        int before;
    };
    std::optional<PressSelect> pressSelect;
    int useIndex = 1;
    kite::ui::Button* buyTab = nullptr;
    kite::ui::Button* useTab = nullptr;
    kite::ui::TextAtlas* coinLabel = nullptr;   // owned by the layout
};
