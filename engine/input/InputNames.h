#pragma once
// Lower-case names of keys and pad buttons, as scripts and messages write them: "left", "a",
// "space", "escape"; pad "a", "start", "lb", "up".
#include <optional>
#include <string>
#include <vector>
#include "engine/input/Touch.h"

namespace kite {

const char* keyName(KeyCode key);
std::optional<KeyCode> keyCodeFromName(const std::string& name);
// Every named key, for messages.
std::vector<std::string> keyNames();

const char* padButtonName(PadButton button);
std::optional<PadButton> padButtonFromName(const std::string& name);
std::vector<std::string> padButtonNames();

} // namespace kite
