#pragma once
// Sprite frames by name, loaded from sprite sheets: an XML property list with a "frames"
// dictionary (each frame's "frame" rectangle "{{x,y},{w,h}}" in the sheet) and "metadata" with
// the sheet picture's "textureFileName" (default: the plist's name with .png). "textureRect"
// is accepted for "frame"; rotated frames are not supported (skipped with a log line), and so
// are rectangles outside the sheet picture.
//
// The browser build has no XML parser: there the sheets are read in a JSON form made from the
// XML ones at build time ("<sheet>.json" beside "<sheet>.plist"):
// {"picture": "skin.png", "frames": {"name": [x, y, w, h], ...}}.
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
    bool addSpriteFramesWithFile(const std::string& plistName);
    // Parses plist text (used by the loader and the fuzzer); frames refer to the given texture.
    // Well-formed frames are added even when others are bad; the result is false (one log line
    // naming the sheet and the first fault) if the text or any frame was bad.
    bool addSpriteFramesFromText(const std::string& plistText, const std::string& sourceName,
                                 Texture* textureOrNull);
    // The same for the JSON form.
    bool addSpriteFramesFromJson(const std::string& jsonText, const std::string& sourceName,
                                 Texture* textureOrNull);
    // The picture a plist names ("textureFileName"; the plist's name with .png by default).
    static std::string pictureNameOf(const std::string& plistText, const std::string& plistName);
    // Every frame in the JSON form, naming the given picture.
    std::string toJson(const std::string& picture) const;
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    // As getSpriteFrameByName, but a missing name is logged (once per name).
    SpriteFrame* findOrReport(const std::string& name);
    size_t size() const { return frames_.size(); }
    void removeAll() { frames_.clear(); missing_.clear(); }

private:
    using Fault = std::function<void(const std::string&)>;
    // Checks and files one frame; a bad one is reported through fault.
    void addFrame(const std::string& name, const Rect& rect, bool rotated, Texture* textureOrNull,
                  const Fault& fault);
    static bool reportFaults(const std::string& sourceName, int faults, const std::string& firstFault);
    static std::string defaultPictureName(const std::string& sheetName);
    std::map<std::string, RefPtr<SpriteFrame>> frames_;
    std::set<std::string> missing_;
};

} // namespace kite
