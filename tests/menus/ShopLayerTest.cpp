/*
 * Checks the skin shop: which cells each tab lists, how a cell shows that its skin is owned, in
 * use, locked or selected, how refills are paid for, and how finger, wheel and focus move the
 * strip. Many tests hand touch phases straight to the panel's handlers, while others send them
 * through the event dispatcher to cover the whole way from a finger to the panel. The selected
 * skin and the skin in use are separate indexes: the first belongs to the open panel, the second
 * is also kept in the profile, so tests of use compare the panel with DataManager.
 */
#include "engine/ui/TextAtlas.h"
#include "menus/MenuFixture.h"
#include "profile/DataManager.h"
#include "menus/ShopItemNode.h"
#include "menus/ShopLayer.h"
#include "engine/media/TextureCache.h"
#include "world/BallSkinSprite.h"

using kite::ui::TouchEventType;

namespace {

// Tint of a skin's name while its cell is not selected; the selected cell's name is white.
const kite::Color3B kNameColor(120, 218, 251);

class ShopLayerTest : public MenuFixture {
protected:
    ShopLayer* openShop() { return openDialog<ShopLayer>(); }

    // Every cell in the strip, in strip order.
    static std::vector<ShopItemNode*> cells(ShopLayer* shop) {
        // The cast gives null for a child that is not a cell, so other nodes in the container are
        // not counted.
        std::vector<ShopItemNode*> out;
        for (kite::Node* child : shop->getScrollView()->getInnerContainer()->getChildren())
            if (auto* cell = dynamic_cast<ShopItemNode*>(child)) out.push_back(cell);
        return out;
    }

    // Goes to the handler without a hit test or a frame in between, so even a disabled button can
    // be pressed, as the selection test does.
    static void press(ShopLayer* shop, kite::ui::Button* button) {
        shop->dealButtonTouch(button, TouchEventType::Began);
        shop->dealButtonTouch(button, TouchEventType::Ended);
    }

    // Cells should be fetched again after this: on the owned tab getItem gives null for a skin
    // that is still locked.
    static void showTab(ShopLayer* shop, kite::ui::Button* tab) { shop->dealButtonClick(tab); }
};

// A fresh profile owns skins 1 to 10, with 1 both selected and in use, and has 11 to 16 locked
// behind achievements.
TEST_F(ShopLayerTest, FreshProfileShowsAllSkinsWithTheirStates) {
    ShopLayer* shop = openShop();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getName(), "ShopLayer");
    EXPECT_EQ(layer("ShopLayer"), shop);

    const auto strip = cells(shop);
    ASSERT_EQ(strip.size(), 16u);
    // 16 cells of 220 make the width of 3520.
    EXPECT_EQ(shop->getScrollView()->getInnerContainerSize(), kite::Size(3520, 370));
    EXPECT_FALSE(shop->getScrollView()->isScrollBarEnabled());
    // The tab on show has its own button disabled and dimmed, and the other one stays live.
    EXPECT_FALSE(shop->getBuyTab()->isEnabled());
    EXPECT_FALSE(shop->getBuyTab()->isBright());
    EXPECT_TRUE(shop->getUseTab()->isEnabled());
    EXPECT_TRUE(shop->getUseTab()->isBright());
    EXPECT_EQ(shop->getSelectIndex(), 1);
    EXPECT_EQ(shop->getUseIndex(), 1);

    for (int skin = 1; skin <= 16; ++skin) {
        SCOPED_TRACE("skin " + std::to_string(skin));
        ShopItemNode* cell = shop->getItem(skin);
        ASSERT_NE(cell, nullptr);
        // getItem counts skins from 1 and the strip from 0, so skin 1 is strip[0].
        EXPECT_EQ(cell, strip[skin - 1]);
        EXPECT_EQ(cell->getPosition(), kite::Vec2((skin - 1) * 220.f, 10.f));
        EXPECT_EQ(cell->getSkinIndex(), skin);
        EXPECT_EQ(cell->getDealButton()->getTag(), skin);
        EXPECT_EQ(cell->getSelectButton()->getTag(), skin);
        EXPECT_EQ(cell->getSelectButton()->getName(), "select");
        // A touch on either button must reach the strip behind it as well, which the drag test
        // further down relies on.
        EXPECT_FALSE(cell->getDealButton()->isSwallowingTouches());
        EXPECT_FALSE(cell->getSelectButton()->isSwallowingTouches());
        // The names are stacked in one picture in rows of 30: skin 3 is cut out at y = 60.
        EXPECT_EQ(cell->getSkinNameSprite()->getTextureRect(), kite::Rect(0, (skin - 1) * 30.f, 90, 30));
        EXPECT_EQ(cell->getIsSelected(), skin == 1);
        EXPECT_EQ(cell->getSelectButton()->isEnabled(), skin != 1);
        EXPECT_EQ(cell->getSkinNameSprite()->getColor(), skin == 1 ? kite::Color3B(255, 255, 255) : kNameColor);
        // The state button's name carries the cell's state: "useed" for the skin in use, "use" for
        // an owned one, "deal" for a locked one.
        if (skin == 1) {
            EXPECT_TRUE(cell->getIsUsed());
            EXPECT_EQ(cell->getDealButton()->getName(), "useed");
        } else if (skin <= 10) {
            EXPECT_FALSE(cell->getIsUsed());
            EXPECT_EQ(cell->getDealButton()->getName(), "use");
        } else {
            EXPECT_EQ(cell->getDealButton()->getName(), "deal");
            EXPECT_TRUE(cell->getIsAchiLocked());
            EXPECT_TRUE(cell->getAchiSprite()->isVisible());
            EXPECT_EQ(cell->getAchiSprite()->getColor(), kite::Color3B(0, 0, 0));
            // Requirements lie in rows of 20, where skin 11 reads y = 20 and skin 16 reads y =
            // 120.
            EXPECT_EQ(cell->getAchiSprite()->getTextureRect(), kite::Rect(0, (skin - 10) * 20.f, 130, 20));
        }
        EXPECT_EQ(cell->getIsOwned(), skin <= 10);
        EXPECT_EQ(cell->getLockImage()->isVisible(), skin > 10);
        if (skin <= 10) {
            EXPECT_FALSE(cell->getIsAchiLocked());
        }
    }
    // The balance shows beside the refills it pays for.
    auto* coin = dynamic_cast<kite::ui::TextAtlas*>(UIUtils::seekNodeByName(shop, "atlasLabel_coin"));
    ASSERT_NE(coin, nullptr);
    EXPECT_TRUE(coin->isVisible());
    EXPECT_EQ(coin->getString(), "200");
}

TEST_F(ShopLayerTest, RefillsAreBoughtWithCoinsWhileTheCoinsLast) {
    ShopLayer* shop = openShop();
    ASSERT_NE(shop, nullptr);
    DataManager* profile = DataManager::getInstance();
    auto* coin = dynamic_cast<kite::ui::TextAtlas*>(UIUtils::seekNodeByName(shop, "atlasLabel_coin"));
    ASSERT_NE(coin, nullptr);
    struct Case {
        const char* button;
        int item;
        bool bought;
        int coinsAfter;
    };
    // 200 coins: two refills, then none.
    const Case cases[] = {{"btn_refill_shield", 1, true, 100}, {"btn_refill_grow", 2, true, 0}, {"btn_refill_shield", 1, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Read anew in each round, because the first shield bought has already raised the stock
        // that the third round compares with.
        const int stock = profile->getItemStock(c.item);
        auto* button = dynamic_cast<kite::ui::Button*>(UIUtils::seekNodeByName(shop, c.button));
        ASSERT_NE(button, nullptr);
        shop->dealButtonClick(button);
        EXPECT_EQ(profile->getCoinNum(), c.coinsAfter);
        EXPECT_EQ(profile->getItemStock(c.item), stock + (c.bought ? 1 : 0));
        // No frame is stepped after the click, so the label has to be updated within the handler
        // itself.
        EXPECT_EQ(coin->getString(), std::to_string(c.coinsAfter));
    }
    EXPECT_EQ(coin->getColor(), kite::Color3B(255, 80, 60)) << "too few coins: the balance blinks";
}

TEST_F(ShopLayerTest, OwnedTabListsOnlyOwnedSkinsAndGrowsWithAchievements) {
    ShopLayer* shop = openShop();
    ASSERT_NE(shop, nullptr);
    showTab(shop, shop->getUseTab());
    EXPECT_TRUE(shop->getBuyTab()->isEnabled());
    EXPECT_FALSE(shop->getUseTab()->isEnabled());
    EXPECT_FALSE(shop->getUseTab()->isBright());
    auto strip = cells(shop);
    ASSERT_EQ(strip.size(), 10u);
    // 10 owned skins x 220.
    EXPECT_EQ(shop->getScrollView()->getInnerContainerSize(), kite::Size(2200, 370));
    for (int skin = 11; skin <= 16; ++skin) EXPECT_EQ(shop->getItem(skin), nullptr);
    EXPECT_TRUE(shop->getItem(1)->getIsSelected());

    // Back to all skins: every slot is filled again.
    showTab(shop, shop->getBuyTab());
    EXPECT_EQ(cells(shop).size(), 16u);
    for (int skin = 11; skin <= 16; ++skin) EXPECT_NE(shop->getItem(skin), nullptr);

    // The profile changes while the panel is open on the other tab; the switch that follows has to
    // list by the profile as it is then.
    for (int skin = 11; skin <= 16; ++skin) DataManager::getInstance()->unlockSkin(skin);
    showTab(shop, shop->getUseTab());
    strip = cells(shop);
    ASSERT_EQ(strip.size(), 16u);
    EXPECT_EQ(shop->getScrollView()->getInnerContainerSize(), kite::Size(3520, 370));
    EXPECT_EQ(shop->getItem(16)->getPosition(), kite::Vec2(15 * 220.f, 10.f));
    EXPECT_EQ(shop->getItem(16)->getDealButton()->getName(), "use");
    EXPECT_FALSE(shop->getItem(16)->getLockImage()->isVisible());
    EXPECT_FALSE(shop->getItem(16)->getIsAchiLocked());
}

// The selection must be a cell the tab lists. Skin 14 is locked and drops out of the owned tab, so
// the selection falls back to skin 1.
TEST_F(ShopLayerTest, OwnedTabSelectsTheFirstOwnedSkinAfterASelectionElsewhere) {
    ShopLayer* shop = openShop();
    ASSERT_NE(shop, nullptr);
    // Began alone is enough to select; a state button, in contrast, acts on Ended.
    shop->dealButtonTouch(shop->getItem(14)->getSelectButton(), TouchEventType::Began);
    ASSERT_EQ(shop->getSelectIndex(), 14);
    showTab(shop, shop->getUseTab());
    EXPECT_EQ(shop->getSelectIndex(), 1);
    EXPECT_TRUE(shop->getItem(1)->getIsSelected());
    // A touch from a cell of the old view finds nothing to act on.
    EXPECT_EQ(shop->getItem(14), nullptr);
}

TEST_F(ShopLayerTest, PuttingASkinIntoUseSwapsButtonsAndIsStored) {
    ShopLayer* shop = openShop();
    ASSERT_NE(shop, nullptr);
    kite::ui::Button* useFive = shop->getItem(5)->getDealButton();
    // The press shrinks the button to 0.9, and the release both restores it and puts the skin into
    // use.
    shop->dealButtonTouch(useFive, TouchEventType::Began);
    EXPECT_FLOAT_EQ(useFive->getScale(), 0.9f);
    shop->dealButtonTouch(useFive, TouchEventType::Ended);
    EXPECT_FLOAT_EQ(useFive->getScale(), 1.f);

    EXPECT_EQ(shop->getUseIndex(), 5);
    EXPECT_EQ(shop->getItem(5)->getDealButton()->getName(), "useed");
    EXPECT_TRUE(shop->getItem(5)->getIsUsed());
    EXPECT_EQ(shop->getItem(1)->getDealButton()->getName(), "use");
    EXPECT_FALSE(shop->getItem(1)->getIsUsed());
    EXPECT_EQ(DataManager::getInstance()->getSkinInUse(), 5);
    // The fallback of 0 cannot pass for 5, so this proves that the choice was written to the
    // store.
    EXPECT_EQ(kite::KeyValueStore::instance().getInt("nowUseSkinIndex", 0), 5);
    // One sound for the whole press, not one for each phase.
    EXPECT_EQ(clickSounds(), 1u);

    // Pressing the button of the skin in use changes nothing.
    press(shop, shop->getItem(5)->getDealButton());
    EXPECT_EQ(shop->getItem(5)->getDealButton()->getName(), "useed");
    EXPECT_EQ(shop->getUseIndex(), 5);

    // The owned tab keeps the choice; a new panel over a re-read profile shows it too.
    showTab(shop, shop->getUseTab());
    EXPECT_EQ(shop->getItem(5)->getDealButton()->getName(), "useed");
    EXPECT_EQ(shop->getItem(1)->getDealButton()->getName(), "use");
    SceneManager::getInstance()->removeLayerByName("ShopLayer");
    // Dropping the instance makes the next getInstance start over from the store. Without it the
    // reopened panel could show 5 merely because the old object still held it.
    DataManager::destroyInstanceForTesting();
    ShopLayer* reopened = openShop();
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->getUseIndex(), 5);
    EXPECT_EQ(reopened->getItem(5)->getDealButton()->getName(), "useed");
    EXPECT_EQ(reopened->getItem(1)->getDealButton()->getName(), "use");
}

TEST_F(ShopLayerTest, ButtonPhasesRestoreScaleAndLockedBadgeDoesNothing) {
    ShopLayer* shop = openShop();
    ASSERT_NE(shop, nullptr);
    struct Case {
        int skin;
        TouchEventType release;
    };
    // A locked skin changes nothing whether the touch ends or is canceled. The owned skin 3
    // appears only with Canceled, since Ended would put it into use.
    const Case cases[] = {{12, TouchEventType::Ended}, {12, TouchEventType::Canceled},
                          {3, TouchEventType::Canceled}};
    size_t sounds = clickSounds();
    for (const Case& c : cases) {
        SCOPED_TRACE("skin " + std::to_string(c.skin));
        kite::ui::Button* button = shop->getItem(c.skin)->getDealButton();
        const std::string name = button->getName();
        shop->dealButtonTouch(button, TouchEventType::Began);
        // The sound belongs to Began: the expected count goes up here and must be the same after
        // the release.
        EXPECT_EQ(clickSounds(), ++sounds);
        EXPECT_FLOAT_EQ(button->getScale(), 0.9f);
        shop->dealButtonTouch(button, TouchEventType::Moved);
        EXPECT_FLOAT_EQ(button->getScale(), 0.9f);
        shop->dealButtonTouch(button, c.release);
        EXPECT_FLOAT_EQ(button->getScale(), 1.f);
        EXPECT_EQ(button->getName(), name);
        EXPECT_EQ(shop->getUseIndex(), 1);
        EXPECT_EQ(shop->getSelectIndex(), 1);
        EXPECT_EQ(DataManager::getInstance()->getSkinInUse(), 1);
        EXPECT_EQ(clickSounds(), sounds);
    }
}

TEST_F(ShopLayerTest, SelectingMovesTheHighlightAndTheAnimation) {
    ShopLayer* shop = openShop();
    ASSERT_NE(shop, nullptr);
    ShopItemNode* first = shop->getItem(1);
    // Skin 2 has an animation of several frames.
    ShopItemNode* second = shop->getItem(2);
    EXPECT_FALSE(first->getSelectButton()->isEnabled());
    EXPECT_FALSE(first->getSelectButton()->isBright());

    // The selected cell's own background: nothing happens.
    press(shop, first->getSelectButton());
    EXPECT_TRUE(first->getIsSelected());
    EXPECT_EQ(shop->getSelectIndex(), 1);

    shop->dealButtonTouch(second->getSelectButton(), TouchEventType::Began);
    EXPECT_EQ(shop->getSelectIndex(), 2);
    EXPECT_TRUE(second->getIsSelected());
    EXPECT_FALSE(first->getIsSelected());
    EXPECT_TRUE(first->getSelectButton()->isEnabled());
    EXPECT_FALSE(second->getSelectButton()->isEnabled());
    EXPECT_EQ(second->getSkinNameSprite()->getColor(), kite::Color3B(255, 255, 255));
    EXPECT_EQ(first->getSkinNameSprite()->getColor(), kNameColor);
    // The background button is not shrunk like the state button.
    EXPECT_FLOAT_EQ(second->getSelectButton()->getScale(), 1.f);

    // Only the selected preview animates (when its skin has several frames).
    BallSkinSprite* preview = second->getSkinPreview();
    ASSERT_GT(preview->getFrameNames().size(), 1u) << "skin 2 should have an animation";
    // Taken before the time passes, so that the unselected preview can be shown to stand still
    // while the other one runs.
    const int idleCounter = first->getSkinPreview()->getFrameCounter();
    stepSeconds(0.35f);
    EXPECT_GT(preview->getFrameCounter(), 0);
    EXPECT_EQ(first->getSkinPreview()->getFrameCounter(), idleCounter);
    // Deselected, the preview falls back to its first frame.
    auto* firstView = dynamic_cast<kite::ui::ImageView*>(UIUtils::seekNodeByName(first, "img_skin"));
    ASSERT_NE(firstView, nullptr);
    EXPECT_EQ(firstView->getTextureFile(), "ball_skin_1_1.png");
}

TEST_F(ShopLayerTest, SelectingALockedCellDropsAndReddensItsRequirement) {
    ShopLayer* shop = openShop();
    ASSERT_NE(shop, nullptr);
    ShopItemNode* locked = shop->getItem(12);
    kite::Sprite* strip = locked->getAchiSprite();
    // Remembered before the first selection, since later checks measure both the drop of 10 and
    // the return against it.
    const float layoutY = strip->getPositionY();

    shop->dealButtonTouch(locked->getSelectButton(), TouchEventType::Began);
    EXPECT_FLOAT_EQ(strip->getPositionY(), layoutY - 10.f);
    EXPECT_EQ(strip->getColor(), kite::Color3B(255, 0, 0));

    // A repeated selection of the same cell must not push the strip further.
    shop->dealButtonTouch(locked->getSelectButton(), TouchEventType::Began);
    EXPECT_FLOAT_EQ(strip->getPositionY(), layoutY - 10.f);
    // Calls the cell directly, past whatever the panel does with a repeated selection, so the cell
    // itself has to keep the drop from adding up to 20.
    locked->setSelectStatus(true);
    EXPECT_FLOAT_EQ(strip->getPositionY(), layoutY - 10.f);

    shop->dealButtonTouch(shop->getItem(2)->getSelectButton(), TouchEventType::Began);
    EXPECT_FLOAT_EQ(strip->getPositionY(), layoutY);
    EXPECT_EQ(strip->getColor(), kite::Color3B(0, 0, 0));
    EXPECT_EQ(shop->getSelectIndex(), 2);
}

TEST_F(ShopLayerTest, RealTouchOnAUseButtonPutsTheSkinIntoUseAndCloseRemovesThePanel) {
    ShopLayer* shop = openShop();
    ASSERT_NE(shop, nullptr);
    stepSeconds(0.5f);
    kite::ui::Button* useTwo = shop->getItem(2)->getDealButton();
    tap(useTwo);
    EXPECT_EQ(shop->getUseIndex(), 2);
    EXPECT_EQ(DataManager::getInstance()->getSkinInUse(), 2);
    // The pointer from before the tap still holds: the button is renamed in place, not replaced.
    EXPECT_EQ(useTwo->getName(), "useed");
    // The touch stays in the panel: the menu below starts nothing.
    EXPECT_EQ(layer("GameLayer"), nullptr);
    EXPECT_EQ(layer("HelpLayer"), nullptr);

    auto* close = dynamic_cast<kite::ui::Button*>(UIUtils::seekNodeByName(shop, "btn_close"));
    ASSERT_NE(close, nullptr);
    tap(close);
    // After this frame the panel is looked up by name, because shop may no longer point to a
    // living node.
    step(1);
    EXPECT_EQ(layer("ShopLayer"), nullptr);
    EXPECT_NE(layer("MainLayer"), nullptr);
}

} // namespace

namespace {

// The strip as a finger and a wheel work it.
class ShopScrollTest : public ShopLayerTest {
protected:
    kite::EventDispatcher& events() { return kite::Director::getInstance()->getEventDispatcher(); }
    static kite::Vec2 middleOf(kite::Node* node) {
        const kite::Size s = node->getContentSize();
        return node->convertToWorldSpace(kite::Vec2(s.width / 2, s.height / 2));
    }
};

TEST_F(ShopScrollTest, ADragThatBeganOnACardScrollsAndSelectsNothing) {
    ShopLayer* shop = openShop();
    ASSERT_NE(shop, nullptr);
    const kite::Vec2 start = middleOf(shop->getItem(3)->getSelectButton());
    events().touchBegan(1, start);
    // Ten moves of 12 to the left, 120 in all, as a finger would make them rather than in one
    // jump.
    for (int i = 1; i <= 10; ++i) events().touchMoved(1, start - kite::Vec2(12.f * i, 0.f));
    events().touchEnded(1, start - kite::Vec2(120.f, 0.f));
    // A press selects at once, as the tap below shows, so a touch that turns into a drag has to
    // leave the selection on skin 1.
    EXPECT_EQ(shop->getSelectIndex(), 1);
    EXPECT_TRUE(shop->getItem(1)->getIsSelected());
    EXPECT_FALSE(shop->getItem(3)->getIsSelected());
    // The strip follows the finger one to one: the full 120 arrives, with nothing held back for
    // telling a drag from a tap.
    EXPECT_FLOAT_EQ(shop->getScrollView()->getInnerContainerPosition().x, -120.f);

    // A tap still selects, at once.
    const kite::Vec2 at = middleOf(shop->getItem(2)->getSelectButton());
    events().touchBegan(2, at);
    EXPECT_EQ(shop->getSelectIndex(), 2);
    events().touchEnded(2, at);
    EXPECT_EQ(shop->getSelectIndex(), 2);
}

TEST_F(ShopScrollTest, TheWheelScrollsTheStripAndFocusOnACardSelectsIt) {
    ShopLayer* shop = openShop();
    ASSERT_NE(shop, nullptr);
    // The pointer is at the middle of the 1024 x 576 screen, over the strip. A negative wheel y
    // moves the strip on towards the later skins.
    events().mouseScrolled({512.f, 288.f}, {0.f, -3.f});
    EXPECT_FLOAT_EQ(shop->getScrollView()->getInnerContainerPosition().x, -3 * kite::ui::ScrollView::kWheelStep);
    // Five steps back after three forward would end two steps beyond the start, so the result of 0
    // shows the strip stopping at its edge.
    events().mouseScrolled({512.f, 288.f}, {0.f, 5.f});
    EXPECT_FLOAT_EQ(shop->getScrollView()->getInnerContainerPosition().x, 0.f);

    // Keyboard and pad: the focus runs over the cards' state buttons and selects their cells.
    kite::ui::FocusNavigator& nav = scene->getFocusNavigator();
    // 20 moves are more than the 16 cards need, so ending on skin 16 also shows that the focus
    // stops at the last card and does not wrap round.
    for (int i = 0; i < 20; ++i) nav.move({1.f, 0.f});
    ASSERT_NE(nav.getFocused(), nullptr);
    EXPECT_EQ(nav.getFocused(), shop->getItem(16)->getDealButton())
        << nav.getFocused()->getName() << " tag " << nav.getFocused()->getTag();
    EXPECT_EQ(shop->getSelectIndex(), 16);
    // The last card was scrolled into view.
    const kite::Vec2 right = shop->getItem(16)->getDealButton()->convertToWorldSpace({0.f, 0.f});
    EXPECT_LT(right.x, 1024.f);
    const std::vector<ShopItemNode*> all = cells(shop);
    // Every card passed on the way was selected in its turn, so exactly one left means that each
    // gave up its highlight.
    EXPECT_EQ(std::count_if(all.begin(), all.end(), [](ShopItemNode* c) { return c->getIsSelected(); }), 1);
}

} // namespace

namespace {

// The shop loads every frame of every skin for its previews; closing it lets them go, and the
// next opening loads them again.
TEST_F(ShopLayerTest, ClosingTheShopLetsItsSkinPicturesGo) {
    kite::TextureCache& cache = kite::Director::getInstance()->getTextureCache();
    ShopLayer* shop = openShop();
    ASSERT_NE(shop, nullptr);
    // Seen loaded first, so that the null after closing means released and not never loaded. Skin
    // 9 is neither selected nor in use on a fresh profile.
    ASSERT_NE(cache.getTextureForKey("ball_skin_9_2.png"), nullptr);
    tap(UIUtils::seekNodeByName(shop, "btn_close"));
    step(2);
    ASSERT_EQ(layer("ShopLayer"), nullptr);
    EXPECT_EQ(cache.getTextureForKey("ball_skin_9_2.png"), nullptr);
    // The menu's own pictures stay.
    EXPECT_NE(cache.getTextureForKey("main_bg.png"), nullptr);
    // Reopening has to work from a cache that no longer holds the frames, so the picture found
    // next was loaded a second time.
    ASSERT_NE(openShop(), nullptr);
    EXPECT_NE(cache.getTextureForKey("ball_skin_9_2.png"), nullptr);
}

} // namespace
