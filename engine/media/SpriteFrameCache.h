#pragma once
// Sprite frames by name, loaded from sprite sheets: an XML property list with a "frames"
// dictionary (each frame's "frame" rectangle "{{x,y},{w,h}}" in the sheet) and "metadata" with
// the sheet picture's "textureFileName" (default: the plist's name with .png). "textureRect"
// is accepted for "frame"; rotated frames are not supported (skipped with a log line), and so
// are rectangles outside the sheet picture.
#include <map>
#include <set>
#include <string>
#include "engine/base/RefPtr.h"
#include "engine/media/SpriteFrame.h"

namespace kite {

class SpriteFrameCache {
public:
    // Loads every frame of the sheet; false (and a log line) if the sheet or its picture is bad.
    bool addSpriteFramesWithFile(const std::string& plistName);
    // Parses plist text (used by the loader and the fuzzer); frames refer to the given texture.
    // Well-formed frames are added even when others are bad; the result is false (one log line
    // naming the sheet and the first fault) if the text or any frame was bad.
    bool addSpriteFramesFromText(const std::string& plistText, const std::string& sourceName,
                                 Texture* textureOrNull);
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    // As getSpriteFrameByName, but a missing name is logged (once per name).
    SpriteFrame* findOrReport(const std::string& name);
    size_t size() const { return frames_.size(); }
    void removeAll() { frames_.clear(); missing_.clear(); }

private:
    std::map<std::string, RefPtr<SpriteFrame>> frames_;
    std::set<std::string> missing_;
};

} // namespace kite
