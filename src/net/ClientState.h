#pragma once
// A client's side of a room without sockets: reads what the server sent, keeps the snapshots
// that later ones are coded against, and makes the Input to send (the newest commands with the
// ones before repeated, and the acknowledgement).
#include <deque>
#include <optional>
#include <span>
#include <vector>
#include "net/Protocol.h"

namespace net {

class ClientState {
public:
    // False when the bytes are not a valid message (the connection should then be closed).
    bool receive(std::span<const uint8_t> bytes);

    // The command of the next step; returns the Input carrying it and the ones before.
    Input command(const sim::Command& c);

    const std::optional<Welcome>& welcome() const { return welcome_; }
    const std::optional<Refused>& refused() const { return refused_; }
    const std::optional<View>& view() const { return view_; }
    const std::optional<MatchOver>& matchOver() const { return matchOver_; }
    const std::vector<LifeOver>& lives() const { return lives_; }
    const std::vector<Kill>& killFeed() const { return killFeed_; }
    int snapshots() const { return snapshots_; }
    uint32_t nextSequence() const { return sequence_; }

private:
    std::optional<Welcome> welcome_;
    std::optional<Refused> refused_;
    std::optional<View> view_;
    std::deque<View> kept_;   // recent snapshots: the server codes against the acknowledged one
    std::optional<MatchOver> matchOver_;
    std::vector<LifeOver> lives_;
    std::vector<Kill> killFeed_;
    std::deque<WireCommand> recent_;
    uint32_t sequence_ = 0;
    int snapshots_ = 0;
};

} // namespace net
