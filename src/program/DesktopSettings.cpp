#include "program/DesktopSettings.h"
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <vector>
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

int nearestSide(long long v, int min) {
    return static_cast<int>(std::clamp<long long>(v, min, ProgramOptions::kMaxWindowSide));
}

// A side read as the nearest valid one, whatever number the file holds (one beyond int too);
// anything but a whole number spoils the file.
int readSide(const nlohmann::json& j, const char* key, int def, int min, std::vector<std::string>& mended) {
    auto it = j.find(key);
    if (it == j.end()) return def;
    long long v = 0;
    if (it->is_number_unsigned()) {
        const uint64_t u = it->get<uint64_t>();
        v = u > uint64_t(ProgramOptions::kMaxWindowSide) ? ProgramOptions::kMaxWindowSide + 1LL : static_cast<long long>(u);
    } else if (it->is_number_integer()) {
        v = it->get<int64_t>();
    } else {
        throw std::runtime_error(std::string(key) + " is not a whole number");
    }
    const int side = nearestSide(v, min);
    if (side != v) mended.push_back(std::string(key) + " " + it->dump() + " (now " + std::to_string(side) + ")");
    return side;
}

} // namespace

std::string DesktopSettings::pathBeside(const kite::KeyValueStore& profile) {
    if (profile.path().empty()) return {};
    return (fs::path(profile.path()).parent_path() / kFileName).string();
}

bool DesktopSettings::mayWriteBeside(const kite::KeyValueStore& profile) {
    return !profile.path().empty() && profile.saving() != kite::KeyValueStore::Saving::InUse &&
           profile.saving() != kite::KeyValueStore::Saving::CannotLock;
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
        std::vector<std::string> mended;
        s.windowWidth = readSide(j, "windowWidth", s.windowWidth, ProgramOptions::kMinWindowWidth, mended);
        s.windowHeight = readSide(j, "windowHeight", s.windowHeight, ProgramOptions::kMinWindowHeight, mended);
        // Out of range is not damage: the nearest valid size, and the other settings kept.
        for (const std::string& m : mended)
            kite::logWarning(kLogTag, "desktop settings %s: %s is out of range", path.c_str(), m.c_str());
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
    // Never a size the next start could not open (a window shrunk below the minimum where no
    // window manager enforces it).
    const nlohmann::json j = {{"fullscreen", fullscreen},
                              {"windowWidth", nearestSide(windowWidth, ProgramOptions::kMinWindowWidth)},
                              {"windowHeight", nearestSide(windowHeight, ProgramOptions::kMinWindowHeight)},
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
