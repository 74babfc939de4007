#pragma once
// The online rooms' binary protocol. Every WebSocket message is one binary frame: a type byte,
// then its fields. Decoders take hostile bytes: sizes are capped before anything is read, every
// count and value is range-checked, and a message with bytes left over is refused.
//
// A client says Hello (with the protocol version), then sends Input about once a step: its
// newest commands with the few before repeated, and the last snapshot it has. The server
// answers Welcome (or Refused: another version is told to update), then Snapshots of what is
// near the player, each coded against the last one the client acknowledged.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>
#include "sim/Command.h"

namespace net {

// 2: a snapshot carries the player's own place on the whole board.
constexpr uint16_t kProtocolVersion = 2;
constexpr uint32_t kMagic = 0x4e565242;   // "BRVN"
constexpr size_t kMaxClientMessage = 96;
constexpr size_t kMaxServerMessage = 64 * 1024;
constexpr int kRepeatedCommands = 6;      // an Input holds the newest commands and those before them
constexpr int kCodeLength = 8;
constexpr int kTokenLength = 16;
constexpr uint32_t kNone = 0xffffffffu;
// Limits of one snapshot (a room holds at most kMaxBalls balls).
constexpr uint32_t kMaxBalls = 64;
constexpr uint32_t kMaxFoodChanges = 4096;
constexpr uint32_t kMaxKills = 64;

using RoomCode = std::array<char, kCodeLength>;
using Token = std::array<uint8_t, kTokenLength>;

// Room codes use letters and digits that cannot be mistaken for one another.
constexpr std::string_view kCodeAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
bool isRoomCode(const RoomCode& c);
std::string toString(const RoomCode& c);
std::optional<RoomCode> parseRoomCode(std::string_view text);

enum class Intent : uint8_t { QuickPlay, CreatePrivate, JoinCode, Reconnect };
enum class RefuseReason : uint8_t { UpdateNeeded, NoSuchRoom, RoomFull, Draining, Busy };

// ---- client to server
struct Hello {
    uint16_t version = kProtocolVersion;
    Intent intent = Intent::QuickPlay;
    RoomCode code{};    // JoinCode, Reconnect
    uint8_t name = 1;   // a preset name, 1..40
    uint8_t skin = 1;   // 1..16
    Token token{};      // Reconnect: the one Welcome gave
};

// A command as sent: the direction quantised to 1/1000, the buttons as bits.
struct WireCommand {
    uint8_t buttons = 0;   // bit 0 steer, 1 speed-up, 2 slow-down, 3 spit, 4 split, 5 shield, 6 grow
    int16_t dx = 0;
    int16_t dy = 0;

    static WireCommand from(const sim::Command& c);
    sim::Command toCommand() const;
    bool operator==(const WireCommand&) const = default;
};

struct Input {
    uint32_t ack = kNone;    // the newest snapshot the client has decoded
    uint32_t newest = 0;     // sequence number of commands[0]; commands[i] is newest - i
    std::vector<WireCommand> commands;   // 1..kRepeatedCommands, newest first
};

struct Leave {};

using ClientMessage = std::variant<Hello, Input, Leave>;

std::vector<uint8_t> encode(const ClientMessage& m);
// nullopt for anything that is not exactly one valid message.
std::optional<ClientMessage> decodeClient(std::span<const uint8_t> bytes);

// ---- server to client
struct Welcome {
    uint16_t version = kProtocolVersion;
    RoomCode code{};
    Token token{};
    uint16_t stepsPerSecond = 60;
    uint32_t matchSteps = 0;
    uint8_t challenge = 0;
    uint8_t snapshotEvery = 3;   // steps between two snapshots
};

struct Refused {
    RefuseReason reason = RefuseReason::Busy;
    uint16_t version = kProtocolVersion;
};

// One ball as the client sees it: positions in 1/16 point, the heading in 1/65536 turn.
struct BallState {
    uint32_t key = 0;
    uint16_t x = 0, y = 0;
    uint16_t heading = 0;
    uint32_t score = 0;
    uint16_t radius = 0;   // 1/16 point
    uint8_t name = 1, skin = 1;
    uint8_t flags = 0;     // bit 0 remote (a person), 1 boosting, 2 guarded
    bool operator==(const BallState&) const = default;
};

struct FoodState {
    uint32_t key = 0;
    uint16_t x = 0, y = 0;
    uint8_t kind = 1, colour = 0;
    bool operator==(const FoodState&) const = default;
};

struct Kill {
    uint32_t killer = kNone;   // kNone: the arena's edge
    uint32_t victim = 0;
    uint8_t killerName = 0, victimName = 0;
    bool operator==(const Kill&) const = default;
};

struct BoardRow {
    uint32_t key = 0;
    uint8_t name = 1;
    uint32_t score = 0;
    uint32_t kills = 0;
    bool operator==(const BoardRow&) const = default;
};

// What is near one player at one step, whole (as the client holds it after decoding).
struct View {
    uint32_t id = 0;
    uint32_t step = 0;
    uint32_t stepsLeft = 0;
    uint32_t lastInput = kNone;   // the newest command sequence the server has applied
    uint32_t own = kNone;         // the player's ball; kNone while waiting to respawn
    uint16_t respawnIn = 0;       // steps
    std::vector<BallState> balls;   // by key
    std::vector<FoodState> food;    // by key
    std::vector<Kill> kills;        // since the previous snapshot
    std::vector<BoardRow> board;    // the top of the board
    uint32_t place = 0;             // the player's own row on the whole board (1 best; 0 without a ball)
    bool operator==(const View&) const = default;
};

struct LifeOver {
    uint32_t score = 0, kills = 0, seconds = 0, place = 0;
};

struct MatchOver {
    std::vector<BoardRow> board;   // every ball of the room, best first
};

// A snapshot: `view` coded against `baseline` (nullptr: whole).
std::vector<uint8_t> encodeSnapshot(const View& view, const View* baseline);
// The id of the baseline a snapshot needs (kNone: none), or nullopt when it is not a snapshot.
std::optional<uint32_t> snapshotBaseline(std::span<const uint8_t> bytes);
std::optional<View> decodeSnapshot(std::span<const uint8_t> bytes, const View* baseline);

using ServerMessage = std::variant<Welcome, Refused, LifeOver, MatchOver>;
std::vector<uint8_t> encode(const ServerMessage& m);
// Snapshots go through decodeSnapshot; this takes the other server messages.
std::optional<ServerMessage> decodeServer(std::span<const uint8_t> bytes);
enum class ServerType : uint8_t { Welcome = 10, Refused = 11, Snapshot = 12, LifeOver = 13, MatchOver = 14 };
std::optional<ServerType> serverType(std::span<const uint8_t> bytes);

} // namespace net
