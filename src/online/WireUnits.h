#pragma once
// The protocol's units in the world's: positions and radii in 1/16 point, headings in
// 1/65536 of a turn.
#include <cstdint>
#include "engine/base/Math.h"
#include "net/Protocol.h"

namespace online {

inline float fromWire(uint16_t v) { return static_cast<float>(v) / 16.f; }
inline float headingFromWire(uint16_t v) { return static_cast<float>(v) * (6.2831853f / 65536.f); }
inline kite::Vec2 positionOf(const net::BallState& s) { return {fromWire(s.x), fromWire(s.y)}; }

} // namespace online
