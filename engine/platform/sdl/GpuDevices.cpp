#include "engine/platform/sdl/GpuDevices.h"
#include <filesystem>
#include <string>

namespace kite {

bool hasGpuDevice() {
#ifdef __linux__
    namespace fs = std::filesystem;
    std::error_code ec;
    // Mesa's hardware drivers (render and card nodes), NVIDIA's own driver, and WSL's GPU.
    for (const char* node : {"/dev/nvidia0", "/dev/dxg"})
        if (fs::exists(node, ec)) return true;
    for (fs::directory_iterator it("/dev/dri", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return true;
    }
    return false;
#else
    return true;
#endif
}

} // namespace kite
