/*
 * Worker threads and the calling thread draw task indices from one atomic counter until the list
 * runs out, so no task runs twice; once all have joined, the list is emptied and a stored failure
 * is rethrown.
 */
#include "resgen/TaskList.h"

#include <atomic>
#include <exception>
#include <mutex>
#include <thread>

namespace resgen {

void TaskList::run() {
    std::atomic<size_t> next{0};
    std::mutex failMutex;
    std::exception_ptr failure;
    auto worker = [&] {
        for (size_t i = next++; i < tasks_.size(); i = next++) {
            try {
                tasks_[i]();
            } catch (...) {
                std::lock_guard<std::mutex> lock(failMutex);
                // Later failures are dropped, and the remaining tasks still run.
                if (!failure) failure = std::current_exception();
            }
        }
    };
    unsigned n = std::max(1u, std::min<unsigned>(std::thread::hardware_concurrency(), 16));
    std::vector<std::thread> threads;
    for (unsigned i = 1; i < n; ++i) threads.emplace_back(worker);
    worker();
    for (auto& t : threads) t.join();
    tasks_.clear();
    if (failure) std::rethrow_exception(failure);
}

} // namespace resgen
