#pragma once
// Sprite frames by name, loaded from sprite sheets: an XML property list with a "frames"
// dictionary (each frame's "frame" rectangle "{{x,y},{w,h}}" in the sheet) and "metadata" with
// the sheet picture's "textureFileName" (default: the plist's name with .png).
#include <map>
#include <string>
#include "engine/base/RefPtr.h"
#include "engine/media/SpriteFrame.h"

namespace kite {

class SpriteFrameCache {
public:
    // Loads every frame of the sheet; false (and a log line) if the sheet or its picture is bad.
    bool addSpriteFramesWithFile(const std::string& plistName);
    // Parses plist text (used by the loader and the fuzzer); frames refer to the given texture.
    bool addSpriteFramesFromText(const std::string& plistText, const std::string& sourceName,
                                 Texture* textureOrNull);
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    size_t size() const { return frames_.size(); }
    void removeAll() { frames_.clear(); }

private:
    std::map<std::string, RefPtr<SpriteFrame>> frames_;
};

} // namespace kite
