#pragma once
// A second running instance of the game, as far as the profile is concerned: a child process
// that opens a store on a file (taking its folder's lock) and keeps it open until this object
// goes. Engine-only, so every test binary can use it.
#include <sys/wait.h>
#include <unistd.h>
#include <string>
#include "engine/io/KeyValueStore.h"

namespace testsupport {

class OtherInstance {
public:
    // Returns once the other process holds the store (or could not be started: started()).
    explicit OtherInstance(const std::string& profileFile) {
        if (::pipe(ready_) != 0 || ::pipe(hold_) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(hold_[1]);
            kite::KeyValueStore store(profileFile);
            char c = store.savesChanges() ? 'y' : 'n';
            (void)!::write(ready_[1], &c, 1);
            (void)!::read(hold_[0], &c, 1);  // until the parent closes its end
            ::_exit(0);
        }
        ::close(hold_[0]);
        char c = 0;
        if (pid_ > 0 && ::read(ready_[0], &c, 1) == 1) savesChanges_ = c == 'y';
        else pid_ = -1;
    }
    ~OtherInstance() { stop(); }
    OtherInstance(const OtherInstance&) = delete;
    OtherInstance& operator=(const OtherInstance&) = delete;

    bool started() const { return pid_ > 0; }
    // What the other instance's store said of itself: it may save.
    bool savesChanges() const { return savesChanges_; }
    // Ends the other instance and waits for it (its lock goes with it).
    void stop() {
        if (stopped_) return;
        stopped_ = true;
        ::close(hold_[1]);
        if (pid_ > 0) {
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
        ::close(ready_[0]);
        ::close(ready_[1]);
    }

private:
    int ready_[2] = {-1, -1}, hold_[2] = {-1, -1};
    pid_t pid_ = -1;
    bool savesChanges_ = false;
    bool stopped_ = false;
};

} // namespace testsupport
