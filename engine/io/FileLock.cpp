/*
 * Takes a non-blocking exclusive flock and shares it across the process through a mutex-guarded
 * map of weak pointers. Acquiring looks there for a live lock before opening the file; the
 * destructor drops the entry, then closes the descriptor.
 */
#include "engine/io/FileLock.h"
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>

namespace kite {
namespace {

// Locks this process holds, by absolute path: a second flock on a new descriptor of the same
// file would refuse this very process.
struct Registry {
    std::mutex mutex;
    std::map<std::string, std::weak_ptr<FileLock>> held;
};

Registry& registry() {
    // Never destroyed, so a lock released during static destruction still finds the mutex and map.
    static Registry* r = new Registry();
    return *r;
}

} // namespace

std::shared_ptr<FileLock> FileLock::acquire(const std::string& path, State& state, int& error) {
    std::error_code ec;
    // Spellings of one path share a key: in /a, "b/../x.lock" gives "/a/x.lock". Links are not
    // resolved.
    std::string key = std::filesystem::absolute(path, ec).lexically_normal().string();
    if (ec) key = path;
    Registry& r = registry();
    std::lock_guard<std::mutex> guard(r.mutex);
    if (auto it = r.held.find(key); it != r.held.end()) {
        if (auto lock = it->second.lock()) {
            state = State::Held;
            return lock;
        }
    }
    // With O_NOFOLLOW a link at the path's end fails the open, giving Unavailable.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
    if (fd < 0) {
        error = errno;
        state = State::Unavailable;
        return nullptr;
    }
    int rc;
    do rc = ::flock(fd, LOCK_EX | LOCK_NB);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        error = errno;
        state = (error == EWOULDBLOCK) ? State::HeldElsewhere : State::Unavailable;
        ::close(fd);
        return nullptr;
    }
    std::shared_ptr<FileLock> lock(new FileLock(key, fd));
    r.held[key] = lock;
    state = State::Held;
    return lock;
}

FileLock::~FileLock() {
    Registry& r = registry();
    {
        std::lock_guard<std::mutex> guard(r.mutex);
        // An entry that is not expired belongs to a newer lock under this key and must stay.
        if (auto it = r.held.find(key_); it != r.held.end() && it->second.expired()) r.held.erase(it);
    }
    ::close(fd_);  // releases the flock
}

} // namespace kite
