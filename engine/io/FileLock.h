#pragma once
// An advisory lock (flock) on a file, shared by everything in this process that asks for the
// same file and held until the last holder lets go (for the store: the life of the process).
// It keeps two running programs from writing one folder at once.
#include <memory>
#include <string>

namespace kite {

class FileLock {
public:
    enum class State { Held, HeldElsewhere, Unavailable };

    // The lock on path (created if missing). With State::HeldElsewhere another process holds
    // it; with State::Unavailable no lock file could be made (errno in error); both give null.
    static std::shared_ptr<FileLock> acquire(const std::string& path, State& state, int& error);

    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    FileLock(std::string key, int fd) : key_(std::move(key)), fd_(fd) {}
    std::string key_;
    int fd_;
};

} // namespace kite
