// The online panel: ONLINE opens it over the menu; a code is typed on the keys (only the code's
// letters and digits, at most eight), the back key steps back; a game that cannot host shows
// no HOST.
#include "menus/MenuFixture.h"
#include "menus/OnlineLayer.h"

using kite::KeyCode;

namespace {

class OnlineLayerTest : public MenuFixture {
protected:
    void key(KeyCode k) {
        kite::EventDispatcher& events = kite::Director::getInstance()->getEventDispatcher();
        events.keyPressed(k);
        events.keyReleased(k);
        step(1);
    }
    OnlineLayer* panel() const { return dynamic_cast<OnlineLayer*>(layer(OnlineLayer::kName)); }
    kite::Node* find(const char* name) const { return UIUtils::seekNodeByName(panel(), name); }
};

TEST_F(OnlineLayerTest, ACodeIsTypedFromTheCodesOwnSignsAndBackStepsOutOfTyping) {
    kite::Node* online = UIUtils::seekNodeByName(layer("MainLayer"), "btn_online");
    ASSERT_NE(online, nullptr);
    tap(online);
    step(1);
    ASSERT_NE(panel(), nullptr);
    ASSERT_NE(find("btn_online_host"), nullptr);
    ASSERT_NE(find("btn_online_join"), nullptr);
    EXPECT_FALSE(find("btn_online_host")->isVisible()) << "no host in this game";
    tap(find("btn_online_join"));
    step(1);
    ASSERT_EQ(panel()->getStage(), OnlineLayer::Stage::TypingCode);
    // 'I', 'O', '0' and '1' are not in any code: they look like others.
    for (KeyCode k : {KeyCode::A, KeyCode::I, KeyCode::Num2, KeyCode::O, KeyCode::Num1, KeyCode::Num0, KeyCode::Z})
        key(k);
    EXPECT_EQ(panel()->getTypedCode(), "A2Z");
    key(KeyCode::Backspace);
    EXPECT_EQ(panel()->getTypedCode(), "A2");
    for (int i = 0; i < 10; ++i) key(KeyCode::B);
    EXPECT_EQ(panel()->getTypedCode(), "A2BBBBBB");
    key(KeyCode::Escape);
    EXPECT_EQ(panel()->getStage(), OnlineLayer::Stage::Choosing);
    EXPECT_TRUE(find("btn_online_quick")->isVisible());
    key(KeyCode::Escape);
    step(2);
    EXPECT_EQ(panel(), nullptr);
    EXPECT_NE(layer("MainLayer"), nullptr);
}

} // namespace
