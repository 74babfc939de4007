#include "engine/io/KeyValueStore.h"
#include <SDL.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <system_error>
#include <unistd.h>
#include "engine/base/Log.h"

namespace kite {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFileName = "profile.json";

// The game's store and the folder chosen for it; never destroyed, like the other singletons.
struct DefaultStore {
    std::string directory;
    std::unique_ptr<KeyValueStore> store;
};

DefaultStore& defaultStore() {
    static DefaultStore* d = new DefaultStore();
    return *d;
}

// The user's data folder: SDL's preference path, else $XDG_DATA_HOME/brevon, else
// ~/.local/share/brevon, else the working folder.
std::string userDataDirectory() {
    if (char* pref = SDL_GetPrefPath("brevon", "brevon")) {
        std::string dir = pref;
        SDL_free(pref);
        return dir;
    }
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return (fs::path(xdg) / "brevon").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".local" / "share" / "brevon").string();
    return ".";
}

std::string filePathIn(const std::string& dir) { return (fs::path(dir) / kFileName).string(); }

// Reads the file into out; on failure returns the errno (ENOENT: there is no file yet).
int readWholeFile(const std::string& path, std::string& out) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return errno ? errno : EIO;
    char buf[8192];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    int err = std::ferror(f) ? (errno ? errno : EIO) : 0;
    std::fclose(f);
    return err;
}

// Writes all of data to path and forces it to the disk.
bool writeDurably(const std::string& path, const std::string& data) {
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    size_t done = 0;
    while (done < data.size()) {
        ssize_t w = ::write(fd, data.data() + done, data.size() - done);
        if (w < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return false;
        }
        done += static_cast<size_t>(w);
    }
    bool ok = ::fsync(fd) == 0;
    return ::close(fd) == 0 && ok;
}

void syncDirectory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

KeyValueStore& KeyValueStore::instance() {
    DefaultStore& d = defaultStore();
    if (!d.store) {
        std::string dir = d.directory.empty() ? userDataDirectory() : d.directory;
        d.store = std::make_unique<KeyValueStore>(filePathIn(dir));
    }
    return *d.store;
}

void KeyValueStore::setDefaultDirectory(const std::string& dir) {
    DefaultStore& d = defaultStore();
    d.directory = dir;
    // The instance is re-pointed, not replaced: callers may hold a reference to it.
    if (d.store) {
        d.store->path_ = filePathIn(dir.empty() ? userDataDirectory() : dir);
        d.store->load();
    }
}

KeyValueStore::KeyValueStore(std::string filePath) : path_(std::move(filePath)) { load(); }

bool KeyValueStore::getBool(const std::string& key, bool def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (const bool* b = std::get_if<bool>(&it->second)) return *b;
    return def;
}

int32_t KeyValueStore::getInt(const std::string& key, int32_t def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    if (const int32_t* i = std::get_if<int32_t>(&it->second)) return *i;
    return def;
}

void KeyValueStore::setBool(const std::string& key, bool v) {
    values_[key] = v;
    persist();
}

void KeyValueStore::setInt(const std::string& key, int32_t v) {
    values_[key] = v;
    persist();
}

bool KeyValueStore::has(const std::string& key) const { return values_.count(key) != 0; }

void KeyValueStore::reload() { load(); }

void KeyValueStore::load() {
    values_.clear();
    std::string text;
    std::string problem;
    if (int err = readWholeFile(path_, text)) {
        if (err == ENOENT) return;  // first start: defaults
        problem = std::string("cannot be read: ") + std::strerror(err);
    } else {
        nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
        if (doc.is_discarded() || !doc.is_object()) {
            problem = "is not a JSON object";
        } else {
            for (auto it = doc.begin(); it != doc.end() && problem.empty(); ++it) {
                const auto& v = it.value();
                if (v.is_boolean()) {
                    values_[it.key()] = v.get<bool>();
                } else if (v.is_number_integer()) {
                    int64_t i = v.get<int64_t>();
                    if (v.is_number_unsigned() && v.get<uint64_t>() > uint64_t(std::numeric_limits<int32_t>::max()))
                        problem = "has an out-of-range value for \"" + it.key() + "\"";
                    else if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max())
                        problem = "has an out-of-range value for \"" + it.key() + "\"";
                    else
                        values_[it.key()] = static_cast<int32_t>(i);
                } else {
                    problem = "has a value that is neither a boolean nor an integer for \"" + it.key() + "\"";
                }
            }
        }
    }
    if (problem.empty()) return;
    // Keep the bad file for inspection; a half-read profile is worse than a fresh one.
    values_.clear();
    std::string aside = path_ + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    std::error_code ec;
    for (int n = 1; fs::exists(aside, ec) && n < 100; ++n)
        aside = path_ + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr))) + "-" + std::to_string(n);
    fs::rename(path_, aside, ec);
    if (ec) {
        logWarning("store", "profile %s %s; could not move it aside (%s); starting from defaults", path_.c_str(),
             problem.c_str(), ec.message().c_str());
    } else {
        logWarning("store", "profile %s %s; kept it as %s and started from defaults", path_.c_str(), problem.c_str(),
             aside.c_str());
    }
}

void KeyValueStore::persist() const {
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : values_) {
        if (const bool* b = std::get_if<bool>(&value)) doc[key] = *b;
        else doc[key] = std::get<int32_t>(value);
    }
    // Replacing bad UTF-8 in a key keeps the dump from throwing; keys are program constants.
    std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    fs::path target(path_);
    fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::error_code ec;
    fs::create_directories(dir, ec);
    // Same folder as the target, so that the rename is atomic.
    std::string temp = path_ + ".tmp";
    if (!writeDurably(temp, text)) {
        logWarning("store", "could not write %s (%s); the change is kept in memory only", temp.c_str(), std::strerror(errno));
        ::unlink(temp.c_str());
        return;
    }
    if (std::rename(temp.c_str(), path_.c_str()) != 0) {
        logWarning("store", "could not replace %s (%s); the change is kept in memory only", path_.c_str(),
             std::strerror(errno));
        ::unlink(temp.c_str());
        return;
    }
    syncDirectory(dir.string());
}

} // namespace kite
