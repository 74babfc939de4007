/*
 * Turns the messages between client and server into bytes and back. The first byte names the
 * message type and the fields follow in a fixed order without tags, so an encoder and its decoder
 * must change together. Decoders read through a ByteReader that remembers a failure, check ranges
 * on the way, and at the end demand that nothing failed and no byte is left over. A snapshot is
 * coded as the difference to a baseline view that both sides hold, or whole when there is none;
 * this relies on its ball and food lists being sorted by key.
 */
#include "net/Protocol.h"
#include <algorithm>
#include <cmath>
#include "net/ByteReader.h"
#include "net/ByteWriter.h"

namespace net {
namespace {

enum class ClientType : uint8_t { Hello = 1, Input = 2, Leave = 3 };

// The seven button bits WireCommand::from can set, 1 + 2 + ... + 64 = 127; decodeClient refuses a
// command with a bit outside them, so a new button must widen this too.
constexpr uint8_t kAllButtons = 0x7f;
constexpr uint8_t kBallFlags = 0x07;
constexpr uint32_t kMaxBoard = kMaxBalls;

// Joins several lambdas into one callable, so that std::visit picks the one for the type held; a
// message type without a lambda fails to compile.
template <class... F>
struct Overload : F... {
    using F::operator()...;
};
template <class... F>
Overload(F...) -> Overload<F...>;

// The code has a fixed size, so it travels without a length.
void writeCode(ByteWriter& w, const RoomCode& c) {
    w.raw(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(c.data()), c.size()));
}
RoomCode readCode(ByteReader& r) {
    // Starts zeroed: when too few bytes are left the reader fails without touching the code, and
    // the caller notices through ok().
    RoomCode c{};
    r.bytes(std::span<uint8_t>(reinterpret_cast<uint8_t*>(c.data()), c.size()));
    return c;
}
void writeToken(ByteWriter& w, const Token& t) {
    w.raw(t);
}
Token readToken(ByteReader& r) {
    Token t{};
    r.bytes(t);
    return t;
}

void writeBoard(ByteWriter& w, const std::vector<BoardRow>& rows) {
    w.varint(static_cast<uint32_t>(rows.size()));
    for (const BoardRow& b : rows) {
        w.varint(b.key);
        w.u8(b.name);
        w.varint(b.score);
        w.varint(b.kills);
    }
}
bool readBoard(ByteReader& r, std::vector<BoardRow>& rows) {
    // A count above the limit fails the reader and comes back as 0, so the loop is skipped and the
    // function returns false.
    const uint32_t n = r.count(kMaxBoard);
    rows.clear();
    for (uint32_t i = 0; i < n && r.ok(); ++i) {
        BoardRow b;
        b.key = r.varint();
        b.name = r.u8();
        b.score = r.varint();
        b.kills = r.varint();
        // A name out of range fails the whole message through the reader. After a failure the rows
        // may be partly filled, and the callers discard them.
        if (b.name < 1 || b.name > 40) r.fail();
        rows.push_back(b);
    }
    return r.ok();
}

// The key of an optional ball travels as key + 1 (0: none).
void writeKey(ByteWriter& w, uint32_t key) { w.varint(key == kNone ? 0 : key + 1); }
uint32_t readKey(ByteReader& r) {
    // Undoes the shift of writeKey: 0 on the wire is no ball, 1 is key 0, 8 is key 7.
    const uint32_t v = r.varint();
    return v == 0 ? kNone : v - 1;
}

// What follows a snapshot's kill feed.
constexpr uint8_t kBoardFollows = 1;
constexpr uint8_t kPlaceFollows = 2;

// One bit for each group of ball fields that travels together: x with y, name with skin. A mask of
// 5 means that the position and the score follow; 63 is the sum of the six bits.
enum BallField : uint8_t { kPos = 1, kHeading = 2, kScore = 4, kRadius = 8, kLooks = 16, kFlags = 32, kAllFields = 63 };

// The mask of field groups that differ, 0 when the ball need not be sent. A field added to
// BallState must be compared here as well as written and read, or its changes would not reach the
// client.
uint8_t changes(const BallState& a, const BallState& b) {
    uint8_t m = 0;
    if (a.x != b.x || a.y != b.y) m |= kPos;
    if (a.heading != b.heading) m |= kHeading;
    if (a.score != b.score) m |= kScore;
    if (a.radius != b.radius) m |= kRadius;
    if (a.name != b.name || a.skin != b.skin) m |= kLooks;
    if (a.flags != b.flags) m |= kFlags;
    return m;
}

// Calls gone(key) for each entry of `before` missing from `after` (both by key).
template <class T, class F>
void forEachGone(const std::vector<T>& before, const std::vector<T>& after, F gone) {
    // One forward walk through both lists, which works because both ascend by key. With 2, 5, 9
    // before and 5, 7 after, gone is called for 2 and 9.
    auto a = after.begin();
    for (const T& b : before) {
        while (a != after.end() && a->key < b.key) ++a;
        if (a == after.end() || a->key != b.key) gone(b.key);
    }
}

// Calls each(entry, the entry of the same key in `old` or nullptr) for each entry of `now`.
template <class T, class F>
void forEachPair(const std::vector<T>& now, const std::vector<T>& old, F each) {
    // The same kind of walk over ascending keys. With 5, 7 now and 2, 5 in the old list, 5 is
    // paired with its old entry and 7 with nullptr.
    auto o = old.begin();
    for (const T& n : now) {
        while (o != old.end() && o->key < n.key) ++o;
        each(n, o != old.end() && o->key == n.key ? &*o : nullptr);
    }
}

template <class T>
bool sortedUnique(const std::vector<T>& v) {
    for (size_t i = 1; i < v.size(); ++i)
        if (!(v[i - 1].key < v[i].key)) return false;
    return true;
}

} // namespace

bool isRoomCode(const RoomCode& c) {
    // Checks the characters alone; the length is fixed by the type.
    return std::all_of(c.begin(), c.end(), [](char ch) { return kCodeAlphabet.find(ch) != std::string_view::npos; });
}

std::string toString(const RoomCode& c) { return std::string(c.begin(), c.end()); }

std::optional<RoomCode> parseRoomCode(std::string_view text) {
    if (text.size() != kCodeLength) return std::nullopt;
    RoomCode c{};
    for (size_t i = 0; i < c.size(); ++i) {
        char ch = text[i];
        // Folds ASCII letters to upper case before the alphabet check, so a code typed in lower
        // case is accepted; other characters stay as they are and are judged by isRoomCode.
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
        c[i] = ch;
    }
    if (!isRoomCode(c)) return std::nullopt;
    return c;
}

WireCommand WireCommand::from(const sim::Command& c) {
    WireCommand w;
    // toCommand reads these same bits back, so a bit's place must change in both functions at
    // once.
    w.buttons = static_cast<uint8_t>((c.steer ? 1 : 0) | (c.speedUp ? 2 : 0) | (c.slowDown ? 4 : 0) | (c.spit ? 8 : 0) |
                                     (c.split ? 16 : 0) | (c.shield ? 32 : 0) | (c.grow ? 64 : 0));
    const float len = c.direction.length();
    // The direction is scaled to length 1000 and rounded, so (3, 4) becomes 600, 800 and both
    // parts stay within the range decodeClient accepts. A zero direction is left out, as it would
    // divide by zero.
    if (len > 0.f) {
        w.dx = static_cast<int16_t>(std::lround(c.direction.x / len * 1000.f));
        w.dy = static_cast<int16_t>(std::lround(c.direction.y / len * 1000.f));
    }
    return w;
}

sim::Command WireCommand::toCommand() const {
    sim::Command c;
    c.steer = buttons & 1;
    c.speedUp = buttons & 2;
    c.slowDown = buttons & 4;
    c.spit = buttons & 8;
    c.split = buttons & 16;
    c.shield = buttons & 32;
    c.grow = buttons & 64;
    // The original length is not sent: (3, 4) comes back as (0.6, 0.8).
    c.direction = {static_cast<float>(dx) / 1000.f, static_cast<float>(dy) / 1000.f};
    return c;
}

std::vector<uint8_t> encode(const ClientMessage& m) {
    ByteWriter w;
    std::visit(Overload{
                   [&](const Hello& h) {
                       w.u8(static_cast<uint8_t>(ClientType::Hello));
                       w.u32(kMagic);
                       w.u16(h.version);
                       w.u8(static_cast<uint8_t>(h.intent));
                       writeCode(w, h.code);
                       w.u8(h.name);
                       w.u8(h.skin);
                       writeToken(w, h.token);
                   },
                   [&](const Input& in) {
                       w.u8(static_cast<uint8_t>(ClientType::Input));
                       w.u32(in.ack);
                       w.u32(in.newest);
                       // The count goes in one byte, and the decoder takes from 1 to
                       // kRepeatedCommands; an Input without commands would be refused.
                       w.u8(static_cast<uint8_t>(in.commands.size()));
                       for (const WireCommand& c : in.commands) {
                           w.u8(c.buttons);
                           w.i16(c.dx);
                           w.i16(c.dy);
                       }
                   },
                   [&](const Leave&) { w.u8(static_cast<uint8_t>(ClientType::Leave)); },
               },
               m);
    return w.take();
}

std::optional<ClientMessage> decodeClient(std::span<const uint8_t> bytes) {
    // The size limit comes first, so an oversized message costs no decoding.
    if (bytes.empty() || bytes.size() > kMaxClientMessage) return std::nullopt;
    ByteReader r(bytes);
    std::optional<ClientMessage> out;
    switch (static_cast<ClientType>(r.u8())) {
    case ClientType::Hello: {
        Hello h;
        if (r.u32() != kMagic) return std::nullopt;
        h.version = r.u16();
        const uint8_t intent = r.u8();
        // Checked before the cast, so that h.intent holds a known value whatever version sent the
        // message.
        if (intent > static_cast<uint8_t>(Intent::Reconnect)) return std::nullopt;
        h.intent = static_cast<Intent>(intent);
        h.code = readCode(r);
        h.name = r.u8();
        h.skin = r.u8();
        h.token = readToken(r);
        // Another version's Hello is still read (to tell it to update); its other fields are not
        // judged.
        if (h.version == kProtocolVersion) {
            if (h.name < 1 || h.name > 40 || h.skin < 1 || h.skin > 16) return std::nullopt;
            const bool needsCode = h.intent == Intent::JoinCode || h.intent == Intent::Reconnect;
            if (needsCode && !isRoomCode(h.code)) return std::nullopt;
        }
        out = h;
        break;
    }
    case ClientType::Input: {
        Input in;
        in.ack = r.u32();
        in.newest = r.u32();
        const uint8_t n = r.u8();
        // The commands are numbered from newest downwards, and numbers start at 0. With newest 1
        // there can be two commands at most, so three are refused (2 < 3).
        if (n < 1 || n > kRepeatedCommands || in.newest + 1 < n) return std::nullopt;
        for (uint8_t i = 0; i < n; ++i) {
            WireCommand c;
            c.buttons = r.u8();
            c.dx = r.i16();
            c.dy = r.i16();
            // Input cut short yields zeros, which pass this test; the ok() check at the end
            // catches it.
            if ((c.buttons & ~kAllButtons) || c.dx < -1000 || c.dx > 1000 || c.dy < -1000 || c.dy > 1000)
                return std::nullopt;
            in.commands.push_back(c);
        }
        out = std::move(in);
        break;
    }
    case ClientType::Leave:
        out = Leave{};
        break;
    default:
        return std::nullopt;
    }
    // Bytes left over are refused like missing ones, so a message must have exactly the length its
    // fields need.
    if (!r.ok() || !r.atEnd()) return std::nullopt;
    return out;
}

std::vector<uint8_t> encodeSnapshot(const View& v, const View* base) {
    ByteWriter w;
    // A rough estimate to save reallocations; the writer still grows if the snapshot turns out
    // larger.
    w.reserve(64 + 12 * v.balls.size() + (base ? 16 : 8 * v.food.size()) + 16 * v.board.size());
    w.u8(static_cast<uint8_t>(ServerType::Snapshot));
    w.u32(v.id);
    // Stands directly after the type and the id because snapshotBaseline reads it from that fixed
    // place.
    w.u32(base ? base->id : kNone);
    w.u32(v.step);
    w.u32(v.stepsLeft);
    w.u32(v.lastInput);
    writeKey(w, v.own);
    w.u16(v.respawnIn);

    static const std::vector<BallState> kNoBalls;
    static const std::vector<FoodState> kNoFood;
    const auto& oldBalls = base ? base->balls : kNoBalls;
    const auto& oldFood = base ? base->food : kNoFood;

    // Both lists are by key: one walk through them finds what went, came and changed.
    uint32_t nGone = 0;
    // The count goes before the keys, so the lists are walked twice, first to count and then to
    // write; both walks must use the same test.
    forEachGone(oldBalls, v.balls, [&](uint32_t) { ++nGone; });
    w.varint(nGone);
    forEachGone(oldBalls, v.balls, [&](uint32_t k) { w.varint(k); });
    uint32_t nChanged = 0;
    forEachPair(v.balls, oldBalls, [&](const BallState& b, const BallState* old) {
        if (!old || changes(*old, b)) ++nChanged;
    });
    w.varint(nChanged);
    forEachPair(v.balls, oldBalls, [&](const BallState& b, const BallState* old) {
        // A ball new to the client is sent with all its fields, since the decoder has no old
        // values to fill in. An unchanged ball gives 0 and is skipped, just as the count above
        // left it out.
        const uint8_t m = old ? changes(*old, b) : static_cast<uint8_t>(kAllFields);
        if (!m) return;
        w.varint(b.key);
        w.u8(m);
        if (m & kPos) {
            w.u16(b.x);
            w.u16(b.y);
        }
        if (m & kHeading) w.u16(b.heading);
        if (m & kScore) w.varint(b.score);
        if (m & kRadius) w.u16(b.radius);
        if (m & kLooks) {
            w.u8(b.name);
            w.u8(b.skin);
        }
        if (m & kFlags) w.u8(b.flags);
    });

    uint32_t nEaten = 0;
    forEachGone(oldFood, v.food, [&](uint32_t) { ++nEaten; });
    w.varint(nEaten);
    forEachGone(oldFood, v.food, [&](uint32_t k) { w.varint(k); });
    uint32_t nAdded = 0;
    // Food is compared by key alone: a piece that changed its place or look under the same key
    // would not be sent, so such a change needs a new key.
    forEachPair(v.food, oldFood, [&](const FoodState&, const FoodState* old) { nAdded += old ? 0 : 1; });
    w.varint(nAdded);
    forEachPair(v.food, oldFood, [&](const FoodState& f, const FoodState* old) {
        if (old) return;
        w.varint(f.key);
        w.u16(f.x);
        w.u16(f.y);
        // The kind takes the two low bits and the colour those above: kind 2 with colour 5 gives 2
        // + 20 = 22, and the decoder gets them back as 22 & 3 and 22 >> 2.
        w.u8(static_cast<uint8_t>(f.kind | (f.colour << 2)));
    });

    // Kills are events of this snapshot, so they are written in full whatever the baseline holds.
    w.varint(static_cast<uint32_t>(v.kills.size()));
    for (const Kill& k : v.kills) {
        writeKey(w, k.killer);
        w.varint(k.victim);
        w.u8(k.killerName);
        w.u8(k.victimName);
    }
    // The board and the own place are sent when they differ from the baseline's.
    const bool board = !base || base->board != v.board;
    const bool place = !base || base->place != v.place;
    w.u8(static_cast<uint8_t>((board ? kBoardFollows : 0) | (place ? kPlaceFollows : 0)));
    if (board) writeBoard(w, v.board);
    if (place) w.varint(v.place);
    return w.take();
}

std::optional<uint32_t> snapshotBaseline(std::span<const uint8_t> bytes) {
    // One type byte and two four-byte ids make 9 bytes; the baseline id is the second one, at
    // offset 5. The caller needs it to find the view before it can decode the rest.
    if (bytes.size() < 9 || bytes[0] != static_cast<uint8_t>(ServerType::Snapshot)) return std::nullopt;
    ByteReader r(bytes.subspan(5, 4));
    return r.u32();
}

std::optional<View> decodeSnapshot(std::span<const uint8_t> bytes, const View* base) {
    if (bytes.empty() || bytes.size() > kMaxServerMessage) return std::nullopt;
    ByteReader r(bytes);
    if (r.u8() != static_cast<uint8_t>(ServerType::Snapshot)) return std::nullopt;
    View v;
    v.id = r.u32();
    const uint32_t baseId = r.u32();
    // Differences applied to another view would give a wrong picture, so the given base must be
    // the one named. For a whole snapshot a base passed in is ignored.
    if (baseId != kNone && (!base || base->id != baseId)) return std::nullopt;
    if (baseId == kNone) base = nullptr;
    v.step = r.u32();
    v.stepsLeft = r.u32();
    v.lastInput = r.u32();
    v.own = readKey(r);
    v.respawnIn = r.u16();

    // Works on a copy, so the baseline stays intact for later snapshots and a failure halfway does
    // no harm to it.
    v.balls = base ? base->balls : std::vector<BallState>{};
    const uint32_t nGone = r.count(kMaxBalls);
    for (uint32_t i = 0; i < nGone && r.ok(); ++i) {
        const uint32_t k = r.varint();
        auto it = std::find_if(v.balls.begin(), v.balls.end(), [k](const BallState& b) { return b.key == k; });
        // A key the baseline lacks shows that the two sides disagree, so the snapshot is refused.
        if (it == v.balls.end()) return std::nullopt;
        v.balls.erase(it);
    }
    const uint32_t nChanged = r.count(kMaxBalls);
    for (uint32_t i = 0; i < nChanged && r.ok(); ++i) {
        const uint32_t key = r.varint();
        const uint8_t m = r.u8();
        if (m & ~kAllFields) return std::nullopt;
        // Finds the ball, or the place where its key belongs. Inserting there keeps the list
        // ascending, which the next search needs, and so does the next snapshot decoded against
        // this view.
        auto it = std::lower_bound(v.balls.begin(), v.balls.end(), key,
                                   [](const BallState& e, uint32_t k) { return e.key < k; });
        if (it == v.balls.end() || it->key != key) {
            // A new ball comes whole.
            if (m != kAllFields) return std::nullopt;
            it = v.balls.insert(it, BallState{.key = key});
        }
        BallState& b = *it;
        // Groups missing from the mask keep the values copied from the baseline. The order of
        // reading must be that of encodeSnapshot.
        if (m & kPos) {
            b.x = r.u16();
            b.y = r.u16();
        }
        if (m & kHeading) b.heading = r.u16();
        if (m & kScore) b.score = r.varint();
        if (m & kRadius) b.radius = r.u16();
        if (m & kLooks) {
            b.name = r.u8();
            b.skin = r.u8();
            if (b.name < 1 || b.name > 40 || b.skin < 1 || b.skin > 16) return std::nullopt;
        }
        if (m & kFlags) {
            b.flags = r.u8();
            if (b.flags & ~kBallFlags) return std::nullopt;
        }
        // Checked within the loop, so the list cannot grow past the limit by more than one ball:
        // the old balls and the new ones each pass their count, but their sum may not.
        if (v.balls.size() > kMaxBalls) return std::nullopt;
    }

    v.food = base ? base->food : std::vector<FoodState>{};
    const uint32_t nEaten = r.count(kMaxFoodChanges);
    for (uint32_t i = 0; i < nEaten && r.ok(); ++i) {
        const uint32_t k = r.varint();
        auto it = std::lower_bound(v.food.begin(), v.food.end(), k, [](const FoodState& e, uint32_t q) { return e.key < q; });
        if (it == v.food.end() || it->key != k) return std::nullopt;
        v.food.erase(it);
    }
    const uint32_t nAdded = r.count(kMaxFoodChanges);
    for (uint32_t i = 0; i < nAdded && r.ok(); ++i) {
        FoodState f;
        f.key = r.varint();
        f.x = r.u16();
        f.y = r.u16();
        const uint8_t look = r.u8();
        f.kind = look & 3;
        f.colour = look >> 2;
        // The two bits of the kind can hold 0 to 3, but just 1 and 2 are kinds; the colour could
        // reach 63 and must stay within 7.
        if (f.kind < 1 || f.kind > 2 || f.colour > 7) return std::nullopt;
        auto it = std::lower_bound(v.food.begin(), v.food.end(), f.key, [](const FoodState& e, uint32_t q) { return e.key < q; });
        // Added food must be new; a key already in the list is a broken message, not an update.
        if (it != v.food.end() && it->key == f.key) return std::nullopt;
        v.food.insert(it, f);
    }
    // The changes were limited one by one; this limits what they add up to together with the
    // baseline's food.
    if (v.food.size() > kMaxFoodChanges) return std::nullopt;

    const uint32_t nKills = r.count(kMaxKills);
    for (uint32_t i = 0; i < nKills && r.ok(); ++i) {
        Kill k;
        k.killer = readKey(r);
        k.victim = r.varint();
        k.killerName = r.u8();
        k.victimName = r.u8();
        // A kill may come without a killer, so the killer's name may be 0, while the victim's must
        // be a real one.
        if (k.killerName > 40 || k.victimName < 1 || k.victimName > 40) return std::nullopt;
        v.kills.push_back(k);
    }
    const uint8_t follows = r.u8();
    if (follows & ~(kBoardFollows | kPlaceFollows)) return std::nullopt;
    // A whole snapshot has both.
    if (!base && follows != (kBoardFollows | kPlaceFollows)) return std::nullopt;
    if (follows & kBoardFollows) {
        if (!readBoard(r, v.board)) return std::nullopt;
    } else {
        // base cannot be null here: a whole snapshot without the board flag was refused just
        // above. The same holds for the place below.
        v.board = base->board;
    }
    if (follows & kPlaceFollows) {
        v.place = r.varint();
        if (v.place > kMaxBalls) return std::nullopt;
    } else {
        v.place = base->place;
    }
    if (!r.ok() || !r.atEnd()) return std::nullopt;
    return v;
}

// Snapshots are not among these messages; they need a baseline and go through encodeSnapshot.
std::vector<uint8_t> encode(const ServerMessage& m) {
    ByteWriter w;
    std::visit(Overload{
                   [&](const Welcome& x) {
                       w.u8(static_cast<uint8_t>(ServerType::Welcome));
                       w.u16(x.version);
                       writeCode(w, x.code);
                       writeToken(w, x.token);
                       w.u16(x.stepsPerSecond);
                       w.u32(x.matchSteps);
                       w.u8(x.challenge);
                       w.u8(x.snapshotEvery);
                   },
                   [&](const Refused& x) {
                       w.u8(static_cast<uint8_t>(ServerType::Refused));
                       w.u8(static_cast<uint8_t>(x.reason));
                       w.u16(x.version);
                   },
                   [&](const LifeOver& x) {
                       w.u8(static_cast<uint8_t>(ServerType::LifeOver));
                       w.varint(x.score);
                       w.varint(x.kills);
                       w.varint(x.seconds);
                       w.varint(x.place);
                   },
                   [&](const MatchOver& x) {
                       w.u8(static_cast<uint8_t>(ServerType::MatchOver));
                       writeBoard(w, x.board);
                   },
               },
               m);
    return w.take();
}

std::optional<ServerType> serverType(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return std::nullopt;
    const uint8_t t = bytes[0];
    // Judges the first byte alone, so the rest may still be malformed. A server type outside 10 to
    // 14 must widen this range, or ClientState would refuse it.
    if (t < 10 || t > 14) return std::nullopt;
    return static_cast<ServerType>(t);
}

std::optional<ServerMessage> decodeServer(std::span<const uint8_t> bytes) {
    if (bytes.empty() || bytes.size() > kMaxServerMessage) return std::nullopt;
    ByteReader r(bytes);
    std::optional<ServerMessage> out;
    // A snapshot falls to the default and is refused here, since it cannot be decoded without its
    // baseline; receive sends it to decodeSnapshot instead.
    switch (static_cast<ServerType>(r.u8())) {
    case ServerType::Welcome: {
        Welcome x;
        x.version = r.u16();
        x.code = readCode(r);
        x.token = readToken(r);
        x.stepsPerSecond = r.u16();
        x.matchSteps = r.u32();
        x.challenge = r.u8();
        x.snapshotEvery = r.u8();
        // Zero rates are refused here, so code using the Welcome may divide by them; challenge is
        // a yes or no sent as 1 or 0.
        if (!isRoomCode(x.code) || x.stepsPerSecond == 0 || x.snapshotEvery == 0 || x.challenge > 1) return std::nullopt;
        out = x;
        break;
    }
    case ServerType::Refused: {
        Refused x;
        const uint8_t reason = r.u8();
        // Busy is taken as the highest reason; one placed after it would be refused until this
        // bound moves.
        if (reason > static_cast<uint8_t>(RefuseReason::Busy)) return std::nullopt;
        x.reason = static_cast<RefuseReason>(reason);
        x.version = r.u16();
        out = x;
        break;
    }
    case ServerType::LifeOver: {
        LifeOver x;
        x.score = r.varint();
        x.kills = r.varint();
        x.seconds = r.varint();
        x.place = r.varint();
        out = x;
        break;
    }
    case ServerType::MatchOver: {
        MatchOver x;
        if (!readBoard(r, x.board)) return std::nullopt;
        out = std::move(x);
        break;
    }
    default:
        return std::nullopt;
    }
    // The single check that catches a cut LifeOver, whose zeros would otherwise look like a real
    // result.
    if (!r.ok() || !r.atEnd()) return std::nullopt;
    return out;
}

} // namespace net
