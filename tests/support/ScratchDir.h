#pragma once
// A temporary folder of one test (a profile, pictures made by the test): made fresh in SetUp,
// removed with everything in it in TearDown. Engine-only, so every test binary can use it.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace testsupport {

// Makes "/tmp/brevon-<name>-XXXXXX"; empty when no folder could be made (the caller asserts).
inline std::string makeScratchDir(const std::string& name) {
    std::string pattern = "/tmp/brevon-" + name + "-XXXXXX";
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

// Removes the folder and forgets it; a folder never made is left alone.
inline void removeScratchDir(std::string& dir) {
    if (dir.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    dir.clear();
}

} // namespace testsupport
