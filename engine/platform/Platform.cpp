/*
 * Picks the platform backend: only the exact, lower-case value "null" in KITE_PLATFORM overrides
 * the built one.
 */
#include "engine/platform/Platform.h"
#include <cstdlib>
#include <cstring>

namespace kite {

std::unique_ptr<Platform> makePlatform() {
    const char* asked = std::getenv("KITE_PLATFORM");
    if (asked && std::strcmp(asked, "null") == 0) return makeNullPlatform();
    return makeBuiltPlatform();
}

} // namespace kite
