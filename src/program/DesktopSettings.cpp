#include "program/DesktopSettings.h"
#include <filesystem>
#include <nlohmann/json.hpp>
#include <system_error>
#include "engine/base/Log.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/RegularFile.h"
#include "program/ProgramOptions.h"

namespace {

namespace fs = std::filesystem;
constexpr const char* kLogTag = "settings";
// A real file is under a hundred bytes.
constexpr size_t kMaxFileBytes = 64 * 1024;

bool validSide(int v, int min) { return v >= min && v <= ProgramOptions::kMaxWindowSide; }

} // namespace

std::string DesktopSettings::pathBeside(const kite::KeyValueStore& profile) {
    if (profile.path().empty()) return {};
    return (fs::path(profile.path()).parent_path() / kFileName).string();
}

bool DesktopSettings::mayWriteBeside(const kite::KeyValueStore& profile) {
    return !profile.path().empty() && profile.saving() != kite::KeyValueStore::Saving::InUse;
}

DesktopSettings DesktopSettings::load(const std::string& path) {
    DesktopSettings defaults;
    if (path.empty()) return defaults;
    // Bounded, and only a regular file: a FIFO or a device in its place must not hang the start.
    const kite::RegularFileRead read = kite::readRegularFile(path, kMaxFileBytes);
    if (read.result == kite::RegularFileRead::Result::Missing) return defaults;  // first run
    DesktopSettings s;
    try {
        if (!read.ok()) throw std::runtime_error(read.problem(kMaxFileBytes));
        const nlohmann::json j = nlohmann::json::parse(read.text);
        if (!j.is_object()) throw std::runtime_error("not a JSON object");
        // A key left out keeps its default; a key of the wrong kind or range spoils the file.
        s.fullscreen = j.value("fullscreen", s.fullscreen);
        s.followPointer = j.value("followPointer", s.followPointer);
        s.windowWidth = j.value("windowWidth", s.windowWidth);
        s.windowHeight = j.value("windowHeight", s.windowHeight);
        if (!validSide(s.windowWidth, ProgramOptions::kMinWindowWidth) ||
            !validSide(s.windowHeight, ProgramOptions::kMinWindowHeight))
            throw std::runtime_error("window size " + std::to_string(s.windowWidth) + "x" +
                                     std::to_string(s.windowHeight) + " out of range");
    } catch (const std::exception& e) {
        kite::logWarning(kLogTag, "desktop settings %s are damaged (%s); using the defaults", path.c_str(), e.what());
        return defaults;
    }
    return s;
}

bool DesktopSettings::followPointerFor(const ProgramOptions& options) const {
    return options.followPointer.value_or(!options.headless && followPointer);
}

DesktopSettings DesktopSettings::afterRun(const kite::WindowState& window, bool followPointerAtEnd) const {
    DesktopSettings after = *this;
    if (window.width > 0 && window.height > 0) {
        after.windowWidth = window.width;
        after.windowHeight = window.height;
    }
    after.fullscreen = window.fullscreen;
    after.followPointer = followPointerAtEnd;
    return after;
}

bool DesktopSettings::save(const std::string& path) const {
    const nlohmann::json j = {{"fullscreen", fullscreen},
                              {"windowWidth", windowWidth},
                              {"windowHeight", windowHeight},
                              {"followPointer", followPointer}};
    std::error_code ec;
    if (const fs::path dir = fs::path(path).parent_path(); !dir.empty()) fs::create_directories(dir, ec);
    std::string why;
    if (!kite::replaceFile(path, j.dump(2) + "\n", ".tmp-", why)) {
        kite::logWarning(kLogTag, "desktop settings %s cannot be written (%s)", path.c_str(), why.c_str());
        return false;
    }
    return true;
}
