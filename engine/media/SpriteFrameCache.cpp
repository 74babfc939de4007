/*
 * Loads named frames from JSON sprite sheets into one map and writes that map back as sheet text.
 * Loading by file first settles the picture name and gets the texture from the texture cache, then
 * hands the same text to addSpriteFramesFromJson, which checks the form of each entry and leaves
 * the geometry to addFrame. A bad entry is counted and skipped, so good frames stay filed even
 * when the result is false. Lookups read the same map, and missing_ remembers which absent names
 * were already logged.
 */
#include "engine/media/SpriteFrameCache.h"
#include <cmath>
#include <nlohmann/json.hpp>
#include "engine/base/EngineServices.h"
#include "engine/base/Log.h"
#include "engine/io/TextLimits.h"
#include "engine/io/Resources.h"
#include "engine/media/TextureCache.h"

namespace kite {
namespace {

// Cuts from the last dot on, so "skin.v2.json" becomes "skin.v2.png", while a name without a dot
// just gains the extension.
std::string withExtension(const std::string& name, const char* extension) {
    const size_t dot = name.rfind('.');
    return (dot == std::string::npos ? name : name.substr(0, dot)) + extension;
}

} // namespace

std::string SpriteFrameCache::defaultPictureName(const std::string& sheetName) {
    return withExtension(sheetName, ".png");
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& sheetName) {
    std::optional<std::string> text = Resources::instance().readText(sheetName);
    if (!text) {
        logWarning("media", "sprite sheet \"%s\" cannot be loaded: not found", sheetName.c_str());
        return false;
    }
    std::string pictureName = defaultPictureName(sheetName);
    // Must come before parse builds a tree from the text. addSpriteFramesFromJson repeats the
    // check because it can also be called on its own.
    if (!jsonNestingWithin(*text, kMaxJsonNesting)) {
        logWarning("media", "sprite sheet \"%s\": nested deeper than %d levels", sheetName.c_str(), kMaxJsonNesting);
        return false;
    }
    // With exceptions off, malformed text gives a discarded value instead of throwing. That is not
    // an object, so the default picture name stands and, if that picture loads,
    // addSpriteFramesFromJson reports the fault.
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_object()) {
        auto picture = doc.find("picture");
        if (picture != doc.end() && picture->is_string() && !picture->get<std::string>().empty())
            pictureName = picture->get<std::string>();
    }
    Texture* texture = EngineServices::current().getTextureCache().addImage(pictureName);
    if (!texture) {
        logWarning("media", "sprite sheet \"%s\": its picture \"%s\" cannot be loaded", sheetName.c_str(),
             pictureName.c_str());
        return false;
    }
    return addSpriteFramesFromJson(*text, sheetName, texture);
}

bool SpriteFrameCache::addSpriteFramesFromJson(const std::string& jsonText, const std::string& sourceName,
                                               Texture* textureOrNull) {
    if (!jsonNestingWithin(jsonText, kMaxJsonNesting)) {
        logWarning("media", "sprite sheet \"%s\": nested deeper than %d levels", sourceName.c_str(), kMaxJsonNesting);
        return false;
    }
    nlohmann::json doc = nlohmann::json::parse(jsonText, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        logWarning("media", "sprite sheet \"%s\": not a JSON object", sourceName.c_str());
        return false;
    }
    auto frames = doc.find("frames");
    if (frames == doc.end() || !frames->is_object()) {
        logWarning("media", "sprite sheet \"%s\": no \"frames\" object", sourceName.c_str());
        return false;
    }
    std::string firstFault;
    int faults = 0;
    // Counts every fault but keeps the text of the first only, which is what reportFaults logs.
    auto fault = [&](const std::string& what) {
        if (faults++ == 0) firstFault = what;
    };
    for (auto it = frames->begin(); it != frames->end(); ++it) {
        const std::string& name = it.key();
        const nlohmann::json& r = it.value();
        float v[4] = {};
        // A wrong type or size leaves this false, which also keeps the loop below from indexing r.
        bool numbers = r.is_array() && r.size() == 4;
        // Finite as the float it is kept in, not only as the double it was written as.
        for (size_t k = 0; numbers && k < 4; ++k) numbers = r[k].is_number() && std::isfinite(v[k] = r[k].get<float>());
        if (name.empty()) {
            fault("a frame without a name");
            continue;
        }
        if (!numbers) {
            fault("frame \"" + name + "\" has no valid rectangle [x, y, w, h]");
            continue;
        }
        addFrame(name, Rect(v[0], v[1], v[2], v[3]), textureOrNull, fault);
    }
    return reportFaults(sourceName, faults, firstFault);
}

std::string SpriteFrameCache::toJson(const std::string& picture) const {
    nlohmann::json frames = nlohmann::json::object();
    for (const auto& [name, frame] : frames_) {
        const Rect& r = frame->getRect();
        // Four numbers in an initializer list make a JSON array, the [x, y, w, h] form that the
        // loader reads.
        frames[name] = {r.origin.x, r.origin.y, r.size.width, r.size.height};
    }
    return nlohmann::json{{"picture", picture}, {"frames", frames}}.dump() + "\n";
}

void SpriteFrameCache::addFrame(const std::string& name, const Rect& rect, Texture* textureOrNull,
                                const Fault& fault) {
    if (rect.origin.x < 0 || rect.origin.y < 0 || rect.size.width <= 0 || rect.size.height <= 0) {
        fault("frame \"" + name + "\" has an empty or negative rectangle");
        return;
    }
    // Without a texture there is nothing to measure against. The limits are in design points: a
    // picture 2048 pixels wide at scale 2 has a content width of 1024, so x 1000 with w 24 just
    // fits and w 30 is refused.
    if (textureOrNull && (rect.maxX() > textureOrNull->getContentSize().width ||
                          rect.maxY() > textureOrNull->getContentSize().height)) {
        fault("frame \"" + name + "\" lies outside the sheet picture");
        return;
    }
    SpriteFrame* frame = SpriteFrame::create(textureOrNull, rect, name);
    if (!frame) {
        fault("out of memory");
        return;
    }
    // The map's reference keeps the autoreleased frame alive. A name already filed is replaced, so
    // the sheet loaded last wins.
    frames_[name] = frame;
    missing_.erase(name);
}

bool SpriteFrameCache::reportFaults(const std::string& sourceName, int faults, const std::string& firstFault) {
    if (faults == 0) return true;
    logWarning("media", "sprite sheet \"%s\": %s (%d bad frame%s skipped)", sourceName.c_str(), firstFault.c_str(), faults,
         faults == 1 ? "" : "s");
    return false;
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.get();
}

SpriteFrame* SpriteFrameCache::findOrReport(const std::string& name) {
    SpriteFrame* frame = getSpriteFrameByName(name);
    // insert reports true only for a name not yet in the set, so repeated misses stay quiet until
    // removeAll clears it.
    if (!frame && missing_.insert(name).second) logWarning("media", "sprite frame \"%s\" not found", name.c_str());
    return frame;
}

} // namespace kite
