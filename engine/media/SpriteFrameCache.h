#pragma once
// Sprite frames by name, loaded from sprite sheets in JSON:
// {"picture": "skin.png", "frames": {"name": [x, y, w, h], ...}}, each rectangle in the sheet
// picture's pixels. Without "picture" the sheet's name with .png is taken. Rectangles outside
// the picture are refused (skipped with a log line).
#include <functional>
#include <map>
#include <set>
#include <string>
#include "engine/base/RefPtr.h"
#include "engine/media/SpriteFrame.h"

namespace kite {

class SpriteFrameCache {
public:
    // Loads every frame of the sheet; false (and a log line) if the sheet or its picture is bad.
    bool addSpriteFramesWithFile(const std::string& sheetName);
    // Parses sheet text (used by the loader and the fuzzer); frames refer to the given texture.
    // Well-formed frames are added even when others are bad; the result is false (one log line
    // naming the sheet and the first fault) if the text or any frame was bad.
    bool addSpriteFramesFromJson(const std::string& jsonText, const std::string& sourceName,
                                 Texture* textureOrNull);
    // Every frame as sheet text, naming the given picture.
    std::string toJson(const std::string& picture) const;
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    // As getSpriteFrameByName, but a missing name is logged (once per name).
    SpriteFrame* findOrReport(const std::string& name);
    size_t size() const { return frames_.size(); }
    void removeAll() { frames_.clear(); missing_.clear(); }

private:
    using Fault = std::function<void(const std::string&)>;
    // Checks and files one frame; a bad one is reported through fault.
    void addFrame(const std::string& name, const Rect& rect, Texture* textureOrNull, const Fault& fault);
    static bool reportFaults(const std::string& sourceName, int faults, const std::string& firstFault);
    static std::string defaultPictureName(const std::string& sheetName);
    std::map<std::string, RefPtr<SpriteFrame>> frames_;
    std::set<std::string> missing_;
};

} // namespace kite
