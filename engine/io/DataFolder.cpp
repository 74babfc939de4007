/*
 * Picks the folder where an application keeps its data. An ordered list is built from the
 * environment and the account, then walked until a folder can be written or at least holds a known
 * file that can be read. The first match of either kind wins, so a read-only folder with data
 * beats a writable one further down. The description tells which folder was taken and why others
 * were passed over.
 */
#include "engine/io/DataFolder.h"
#include "engine/io/RegularFile.h"
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kite {
namespace {

namespace fs = std::filesystem;

// Relative values are ignored, as the XDG rules say: they would depend on the working folder.
bool usableBase(const std::string& base) { return !base.empty() && base[0] == '/'; }

// An unset variable becomes an empty string, which usableBase turns down just like a relative
// path.
std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// The entry from getpwuid may be overwritten by a later call, so the path is copied into a string
// at once.
std::string accountHome() {
    if (struct passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return {};
}

// Empty when dir is a writable folder (made if missing), else why not.
std::string unusableBecause(const std::string& dir) {
    std::string why;
    if (!makePrivateFolders(dir, why)) return why;
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0) return std::strerror(errno);
    if (!S_ISDIR(st.st_mode)) return "not a folder";
    // Creating files in a folder takes both write and search permission. AT_EACCESS checks the
    // effective user, where the default would check the real one.
    if (::faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return std::strerror(errno);
    return {};
}

} // namespace

std::vector<std::string> DataFolder::candidates(const std::string& appName, const std::string& xdgDataHome,
                                                const std::string& home, const std::string& account) {
    std::vector<std::string> out;
    auto add = [&](const fs::path& p) {
        // XDG_DATA_HOME set to /home/u/.local/share and HOME set to /home/u lead to the same
        // folder, which is then listed once.
        const std::string s = p.lexically_normal().string();
        for (const std::string& have : out)
            if (have == s) return;
        out.push_back(s);
    };
    if (usableBase(xdgDataHome)) add(fs::path(xdgDataHome) / appName);
    if (usableBase(home)) add(fs::path(home) / ".local" / "share" / appName);
    // The account's home only stands in for an unset HOME.
    if (!usableBase(home) && usableBase(account)) add(fs::path(account) / ".local" / "share" / appName);
    return out;
}

DataFolder DataFolder::choose(const std::vector<std::string>& candidates, const std::string& heldFile) {
    DataFolder chosen;
    std::string passed;
    std::string readOnlyBecause;
    for (const std::string& dir : candidates) {
        const std::string why = unusableBecause(dir);
        if (why.empty()) {
            chosen.path = dir;
            break;
        }
        // An empty heldFile skips this test, so only a writable folder can be chosen.
        if (!heldFile.empty() && ::faccessat(AT_FDCWD, (fs::path(dir) / heldFile).c_str(), R_OK, AT_EACCESS) == 0) {
            chosen.path = dir;
            chosen.readOnly = true;
            readOnlyBecause = why;
            break;
        }
        passed += (passed.empty() ? "" : ", ") + dir + ": " + why;
    }
    chosen.passedOver = !passed.empty();
    if (chosen.path.empty()) {
        chosen.description = candidates.empty() ? "no data folder (neither XDG_DATA_HOME nor HOME is set)"
                                                 : "no usable data folder (" + passed + ")";
    } else {
        chosen.description = chosen.path;
        if (chosen.readOnly)
            chosen.description += " (it cannot be written: " + readOnlyBecause + "; what it holds is read, and nothing "
                                  "is saved)";
        if (!passed.empty()) chosen.description += " (passed over " + passed + ")";
    }
    return chosen;
}

DataFolder DataFolder::forApplication(const std::string& appName, const std::string& heldFile) {
    return choose(candidates(appName, env("XDG_DATA_HOME"), env("HOME"), accountHome()), heldFile);
}

} // namespace kite
