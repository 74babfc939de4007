// The page's packs loaded behind the first screen: the page tells what is on its way (before
// the game starts), how far each has come, and when its files are in the file system.
#include <emscripten.h>
#include <sstream>
#include <string>
#include <vector>
#include "engine/app/Director.h"
#include "engine/io/Resources.h"
#include "engine/media/SpriteFrameCache.h"
#include "engine/platform/web/WebAudioPlayer.h"

// folders: the folders under the resource root the pack fills, separated by commas.
extern "C" EMSCRIPTEN_KEEPALIVE void kite_pack_expected(const char* pack, const char* folders, double bytes) {
    std::vector<std::string> list;
    std::istringstream in(folders ? folders : "");
    for (std::string f; std::getline(in, f, ',');)
        if (!f.empty()) list.push_back(f);
    kite::Resources::instance().latePacks().expect(pack ? pack : "", std::move(list),
                                                   bytes > 0 ? static_cast<uint64_t>(bytes) : 0);
}

extern "C" EMSCRIPTEN_KEEPALIVE void kite_pack_progress(const char* pack, double loaded) {
    kite::Resources::instance().latePacks().progress(pack ? pack : "", loaded > 0 ? static_cast<uint64_t>(loaded) : 0);
}

// Called between frames, once the pack's files are written.
extern "C" EMSCRIPTEN_KEEPALIVE void kite_pack_arrived(const char* pack) {
    kite::Resources::instance().latePacks().arrived(pack ? pack : "");
    kite::Director* director = kite::Director::getInstance();
    director->getSpriteFrameCache().loadArrivedSheets();
    if (auto* audio = dynamic_cast<kite::WebAudioPlayer*>(&director->getAudio())) audio->packArrived();
}
