// The place the room gives the player is the one its board shows, inside the top ten or not.
#include <gtest/gtest.h>
#include <algorithm>
#include "online/FakeLink.h"
#include "online/OnlineClient.h"
#include "online/RoomMirror.h"

namespace {

using namespace online;

TEST(OwnPlace, APersonAtPlaceFourteenSeesFourteen) {
    // Seed 2 puts the newcomer 14th of the room's 20 balls.
    testing_online::FakeLink link(1, 0, 2, 20);
    OnlineClient client([&] { return link.connect(); }, net::Hello{.intent = net::Intent::CreatePrivate, .name = 3, .skin = 2});
    RoomMirror mirror(client.rules());
    for (int i = 0; i < 60 && client.status() != OnlineStatus::Playing; ++i) {
        link.step();
        client.step({});
    }
    ASSERT_EQ(client.status(), OnlineStatus::Playing);
    mirror.follow(client);
    const net::View& view = *client.state().view();
    // The board the client has is the room's top ten, without the player.
    ASSERT_EQ(view.board.size(), 10u);
    EXPECT_TRUE(std::none_of(view.board.begin(), view.board.end(), [&](const net::BoardRow& r) { return r.key == view.own; }));
    EXPECT_EQ(view.place, 14u);
    EXPECT_EQ(mirror.world().place(), 14);
}

} // namespace
