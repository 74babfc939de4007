/*
 * Turns bare resource names into paths by probing the search folders in order under the root, and
 * reads text resources through the bounded reader. A picture is looked for in the sharp set first,
 * then by the ordinary lookup at scale 1. Paths are not cached: each lookup probes the disk, so a
 * new root, list or set takes effect at the next call.
 */
#include "engine/io/Resources.h"
#include <cstdio>
#include <filesystem>
#include <system_error>
#include "engine/base/Log.h"
#include "engine/io/RegularFile.h"
#include "engine/io/TextLimits.h"

namespace kite {

Resources& Resources::instance() {
    static Resources resources;
    return resources;
}

// The explicit length 3 below keeps the NUL in the set of refused characters; without it the
// literal would end there.
bool Resources::isBareName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    // No separators of either kind and no embedded NUL: a name never leaves its folder.
    return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

std::optional<std::string> Resources::fullPathFor(const std::string& name) const {
    if (!isBareName(name)) {
        logWarning("resources", "refused resource name \"%s\": only bare file names are looked up", name.c_str());
        return std::nullopt;
    }
    namespace fs = std::filesystem;
    // With an error code the probe returns false instead of throwing, so an unreadable folder does
    // not end the search.
    std::error_code ec;
    auto probe = [&](const fs::path& p) { return fs::is_regular_file(p, ec); };
    // Without search folders the root itself is searched.
    if (paths_.empty()) {
        fs::path p = fs::path(root_) / name;
        if (probe(p)) return p.string();
        return std::nullopt;
    }
    for (const std::string& folder : paths_) {
        fs::path p = fs::path(root_) / folder / name;
        if (probe(p)) return p.string();
    }
    return std::nullopt;
}

void Resources::setPictureSet(const std::string& folder, float scale) {
    // A refused set leaves the earlier one in force.
    if (!folder.empty() && (!isBareName(folder) || scale <= 0.f)) {
        logWarning("resources", "refused picture set \"%s\"", folder.c_str());
        return;
    }
    setFolder_ = folder;
    setScale_ = folder.empty() ? 1.f : scale;
}

std::optional<Resources::Picture> Resources::picturePathFor(const std::string& name) const {
    // A name that is not bare skips the set and is refused and logged once, by fullPathFor.
    if (!setFolder_.empty() && isBareName(name)) {
        namespace fs = std::filesystem;
        std::error_code ec;
        for (const std::string& folder : paths_) {
            // Root "res", set "2x" and folder "image" probe "res/2x/image/" for the name.
            fs::path p = fs::path(root_) / setFolder_ / folder / name;
            if (fs::is_regular_file(p, ec)) return Picture{p.string(), setScale_};
        }
    }
    std::optional<std::string> path = fullPathFor(name);
    if (!path) return std::nullopt;
    return Picture{*path, 1.f};
}

std::optional<std::string> Resources::readText(const std::string& name) const {
    std::optional<std::string> path = fullPathFor(name);
    if (!path) return std::nullopt;
    RegularFileRead read = readRegularFile(*path, kMaxTextResourceBytes);
    if (!read.ok()) {
        logWarning("resources", "could not read \"%s\": it %s", path->c_str(),
                   read.problem(kMaxTextResourceBytes).c_str());
        return std::nullopt;
    }
    return std::move(read.text);
}

} // namespace kite
