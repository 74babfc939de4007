#pragma once
// The replay file: a small binary file that plays the same match on every build of the same
// rules. Layout (integers little-endian, "varint" is 7 bits a byte, low first):
//
//   "BRVNRPLY", u16 format version, u32 file length,
//   u32 rules version, u8 mode, u64 generator state, u8 skin, u8 name, i64 date,
//   u8 length + game version text,
//   summary: u8 success, varints score, kills, place, survival seconds, steps; u64 final hash,
//   varint run count, then per run: u8 paused, "more", and the length (1..63 steps, or 64 and a
//   varint more); if "more", u8 stop/release/count/differ and [varint command count]; the
//   commands (one when every ball of the player got the same),
//   u32 CRC-32 of everything before it.
//
// A command is one byte (six item bits, two bits saying how its steering is coded: none, as the
// last, one of the last 16 directions, or new) and, for a new direction, x as a difference from
// the last new x and y as a difference from the unit vector's y, so that a steering change
// costs a few bytes and a held stick nothing.
#include <cstdint>
#include <span>
#include <string>
#include <vector>
#include "replay/Replay.h"

namespace replay {

constexpr uint16_t kFormatVersion = 1;
// Far beyond a long match: anything larger is not a replay of this game.
constexpr size_t kMaxFileBytes = 4u << 20;
// A match never has this many balls of the player.
constexpr size_t kMaxCommands = 255;
// An hour of steps, pauses included: opening a replay plays it through, so a file claiming
// more is refused rather than keeping the game busy.
constexpr uint64_t kMaxSteps = 60 * 60 * 60;

std::vector<uint8_t> encode(const Replay& replay);

struct DecodeResult {
    bool ok = false;
    // What is wrong, in one line for the player (empty when ok).
    std::string problem;
};

// Reads a whole file's bytes; refuses other formats and rules, damaged and truncated files and
// anything that is not a replay, naming what is wrong.
DecodeResult decode(std::span<const uint8_t> bytes, Replay& out);

// Only the start of a file (the header and the summary), for lists. False when it is not one.
bool readHeader(std::span<const uint8_t> bytes, Header& header, Summary& summary);

uint32_t crc32(std::span<const uint8_t> bytes);

} // namespace replay
