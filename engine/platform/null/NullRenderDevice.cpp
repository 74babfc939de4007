/*
 * Counts each screenshot request, then logs an error and returns false without writing a file.
 */
#include "engine/platform/null/NullRenderDevice.h"
#include "engine/base/Log.h"

namespace kite {

bool NullRenderDevice::saveScreenshot(const std::string& path) {
    ++counts_.screenshots;
    logError("media", "screenshot %s: the null backend keeps no pixels", path.c_str());
    return false;
}

} // namespace kite
