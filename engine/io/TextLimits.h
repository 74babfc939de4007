#pragma once
// Bounds on the text files read as resources (layouts, sprite sheets): the game's own are a few
// KB and a few levels deep, so these leave a wide margin and still keep a hostile file from
// taking gigabytes to read or to hold once parsed.
#include <cstddef>
#include <string>

namespace kite {

constexpr size_t kMaxTextResourceBytes = size_t(4) << 20;
constexpr int kMaxJsonNesting = 1024;

// Whether no array or object in the JSON text nests deeper than maxDepth (strings skipped).
// Cheap, and run before parsing: a parser holds every open level in memory.
bool jsonNestingWithin(const std::string& text, int maxDepth);

} // namespace kite
