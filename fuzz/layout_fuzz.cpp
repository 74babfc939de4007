// Fuzzes the layout loader: any text must load or fail cleanly, never crash or leak.
#include <cstddef>
#include <cstdint>
#include <string>
#include "engine/app/Director.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/media/TextureCache.h"
#include "engine/ui/LayoutLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        kite::setLogSink([](const std::string&, const std::string&) {});
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    kite::ui::LayoutError error;
    kite::ui::LayoutLoader::loadFromText(text, "fuzz.csb", &error);
    // The tree was autoreleased: the pool's drain frees it, as a frame would.
    kite::AutoreleasePool::current().drain();
    // Every unknown picture name is remembered as missing; start each input afresh.
    kite::Director::getInstance()->getTextureCache().removeAll();
    return 0;
}
