#pragma once
// Independent generation tasks (each writes its own files), run on all cores. The output does
// not depend on the order they run in, so the bytes stay the same on every run.
#include <functional>
#include <vector>

namespace resgen {

class TaskList {
public:
    void add(std::function<void()> task) { tasks_.push_back(std::move(task)); }
    // Runs every task; rethrows the first failure after all threads have stopped.
    void run();

private:
    std::vector<std::function<void()>> tasks_;
};

} // namespace resgen
