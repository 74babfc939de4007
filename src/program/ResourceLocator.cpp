/*
 * Turns the running executable's own location into two candidate folders and picks the first that
 * holds the two expected subfolders. A folder given by hand passes the same check but gets no
 * fallback: if it fails, the answer is empty.
 */
#include "program/ResourceLocator.h"

namespace fs = std::filesystem;

#ifndef BREVON_INSTALLED_RESOURCES
#error "BREVON_INSTALLED_RESOURCES (the data folder relative to the program's) comes from the build"
#endif

fs::path ResourceLocator::programDir(const char* argv0) {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) exe = fs::absolute(argv0, ec);
    return exe.parent_path();
}

std::vector<fs::path> ResourceLocator::candidates(const fs::path& programDir) {
    // The ".." is folded in the text alone, without asking the disk: /usr/bin with ../share/brevon
    // becomes /usr/share/brevon.
    return {programDir / "res", (programDir / installedRelative()).lexically_normal()};
}

std::string ResourceLocator::find(const std::string& given, const fs::path& programDir) {
    if (!given.empty()) return isResourceDir(given) ? given : std::string();
    for (const fs::path& dir : candidates(programDir)) {
        if (isResourceDir(dir)) return dir.string();
    }
    return {};
}

bool ResourceLocator::isResourceDir(const fs::path& dir) {
    std::error_code ec;
    return fs::is_directory(dir / "ui", ec) && fs::is_directory(dir / "image", ec);
}

const char* ResourceLocator::installedRelative() { return BREVON_INSTALLED_RESOURCES; }
