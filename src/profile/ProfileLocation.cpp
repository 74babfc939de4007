#include "profile/ProfileLocation.h"
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unistd.h>
#include "engine/base/Log.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/RegularFile.h"

namespace {

namespace fs = std::filesystem;
constexpr const char* kLogTag = "profile";

// The copy of a move that cannot link: written beside the target under a temporary name and
// linked in, so a profile that appeared meanwhile is never replaced.
bool copyInto(const std::string& from, const std::string& to, std::string& why) {
    const kite::RegularFileRead read = kite::readRegularFile(from, kite::KeyValueStore::kMaxFileBytes);
    if (!read.ok()) {
        why = read.problem(kite::KeyValueStore::kMaxFileBytes);
        return false;
    }
    const std::string staged = to + ".moving";
    if (!kite::replaceFile(staged, read.text, ".tmp-", why)) return false;
    const bool linked = ::link(staged.c_str(), to.c_str()) == 0;
    if (!linked) why = std::strerror(errno);
    ::unlink(staged.c_str());
    return linked;
}

} // namespace

void ProfileLocation::useDataFolder(const std::string& appName) {
    kite::KeyValueStore::setFileName(kFileName, [appName](const std::string& file) {
        moveFromFormerFolder(file, appName);
    });
    kite::KeyValueStore::setApplicationName(appName);
}

void ProfileLocation::useFolder(const std::string& dir) {
    kite::KeyValueStore::setFileName(kFileName);
    kite::KeyValueStore::setDefaultDirectory(dir);
}

void ProfileLocation::moveFromFormerFolder(const std::string& file, const std::string& appName) {
    const fs::path former = fs::path(file).parent_path() / appName / kFileName;
    std::error_code ec;
    if (fs::exists(fs::symlink_status(file, ec)) || !fs::exists(fs::symlink_status(former, ec))) return;
    // link + unlink rather than rename: a file that appeared here meanwhile is never replaced.
    if (::link(former.c_str(), file.c_str()) != 0) {
        std::string why = std::strerror(errno);
        if (errno != EXDEV || !copyInto(former.string(), file, why)) {
            kite::logWarning(kLogTag, "could not move the profile from %s to %s (%s); it stays there",
                             former.c_str(), file.c_str(), why.c_str());
            return;
        }
    }
    ::unlink(former.c_str());
    // The old folder goes too when now empty (a link to a folder elsewhere stays).
    if (fs::is_directory(fs::symlink_status(former.parent_path(), ec))) fs::remove(former.parent_path(), ec);
    kite::logf(kLogTag, "moved the profile from %s to %s", former.c_str(), file.c_str());
}
