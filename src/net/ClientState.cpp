/*
 * Applies server messages to the client's picture of the room and numbers the commands going out.
 * A snapshot is decoded against the kept view its baseline id names, then kept itself as a
 * possible baseline for later ones. Each Input acknowledges the newest view, which tells the
 * server what the client holds.
 */
#include "net/ClientState.h"
#include <algorithm>

namespace net {
namespace {

constexpr size_t kKept = 40;
constexpr size_t kFeed = 8;

template <class... F>
struct Overload : F... {
    using F::operator()...;
};
template <class... F>
Overload(F...) -> Overload<F...>;

} // namespace

bool ClientState::receive(std::span<const uint8_t> bytes) {
    const auto type = serverType(bytes);
    if (!type) return false;
    if (*type == ServerType::Snapshot) {
        const auto baseId = snapshotBaseline(bytes);
        if (!baseId) return false;
        const View* base = nullptr;
        if (*baseId != kNone) {
            auto it = std::find_if(kept_.begin(), kept_.end(), [&](const View& v) { return v.id == *baseId; });
            // A baseline already dropped from the 40 kept cannot be rebuilt, so the message counts
            // as invalid.
            if (it == kept_.end()) return false;
            base = &*it;
        }
        auto v = decodeSnapshot(bytes, base);
        if (!v) return false;
        // Reached after decoding has succeeded, so a bad snapshot leaves the feed and the views
        // untouched.
        for (const Kill& k : v->kills) killFeed_.push_back(k);
        if (killFeed_.size() > kFeed) killFeed_.erase(killFeed_.begin(), killFeed_.end() - kFeed);
        ++snapshots_;
        kept_.push_back(*v);
        while (kept_.size() > kKept) kept_.pop_front();
        view_ = std::move(v);
        return true;
    }
    auto m = decodeServer(bytes);
    if (!m) return false;
    std::visit(Overload{
                   [&](const Welcome& w) {
                       welcome_ = w;
                       // A new connection starts from a whole snapshot.
                       kept_.clear();
                       view_.reset();
                   },
                   [&](const Refused& r) { refused_ = r; },
                   [&](const LifeOver& l) { lives_.push_back(l); },
                   [&](const MatchOver& o) { matchOver_ = o; },
               },
               *m);
    return true;
}

Input ClientState::command(const sim::Command& c) {
    recent_.push_front(WireCommand::from(c));
    while (recent_.size() > kRepeatedCommands) recent_.pop_back();
    Input in;
    in.ack = view_ ? view_->id : kNone;
    in.newest = sequence_++;
    // The list is newest first, so entry i has the number newest - i; the first call sends newest
    // 0 with one command.
    const size_t n = std::min<size_t>(recent_.size(), in.newest + 1);
    in.commands.assign(recent_.begin(), recent_.begin() + static_cast<long>(n));
    return in;
}

} // namespace net
