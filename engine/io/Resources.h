#pragma once
// Resource lookup: bare file names searched in a list of folders under one root, in order.
// Names with a path separator, "..", or an absolute path are refused (logged, empty result).
#include <optional>
#include <string>
#include <vector>
#include "engine/io/LatePacks.h"

namespace kite {

class Resources {
public:
    static Resources& instance();
    // The folder that holds the search folders.
    void setRoot(const std::string& root) { root_ = root; }
    // Replaces the whole list.
    void setSearchPaths(const std::vector<std::string>& paths) { paths_ = paths; }
    const std::vector<std::string>& getSearchPaths() const { return paths_; }
    // True when the name is a plain file name (no separator, not "." or "..", not absolute, not empty).
    static bool isBareName(const std::string& name);
    // Full path of the first existing match, or nullopt (refused names log one line).
    std::optional<std::string> fullPathFor(const std::string& name) const;
    // The sharp picture set: a folder under the root holding the search folders again with
    // pictures of `scale` pixels a point ("2x", 2). An empty folder: the design-size set only.
    void setPictureSet(const std::string& folder, float scale);
    const std::string& pictureSet() const { return setFolder_; }
    struct Picture {
        std::string path;
        float scale = 1.f;  // pixels a design point
    };
    // The picture file for a bare name: the sharp set's when it has one, else the design set's.
    std::optional<Picture> picturePathFor(const std::string& name) const;
    // Reads the whole file (a regular file within kMaxTextResourceBytes); nullopt when missing,
    // refused or too large.
    std::optional<std::string> readText(const std::string& name) const;
    // The packs still on their way (a browser's, loaded behind the first screen).
    LatePacks& latePacks() { return latePacks_; }
    const LatePacks& latePacks() const { return latePacks_; }
    // Asked of a name that was not found: true when a pack still on its way fills one of the
    // search folders, so that the file is not missing, only not here yet.
    bool isPending(const std::string& name) const;

private:
    std::string root_ = ".";
    std::vector<std::string> paths_;
    std::string setFolder_;
    float setScale_ = 1.f;
    LatePacks latePacks_;
};

} // namespace kite
