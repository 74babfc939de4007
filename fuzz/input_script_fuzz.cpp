// Feeds arbitrary text to the input-script parser: it must either accept it with sane events
// or refuse it with a located message, never crash or hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include "program/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    InputScript script;
    std::string error;
    if (!InputScript::parse(text, "fuzz", script, error)) {
        if (error.rfind("fuzz:", 0) != 0) std::abort();
        return 0;
    }
    uint64_t previous = 0;
    for (const InputEvent& e : script.events()) {
        if (e.frame < previous || e.frame > InputScript::kMaxFrame) std::abort();
        if (e.touchId < 0 || e.touchId > InputScript::kMaxTouchId) std::abort();
        if (e.point.x != e.point.x || e.point.y != e.point.y) std::abort();
        previous = e.frame;
    }
    return 0;
}
