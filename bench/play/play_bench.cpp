// The balance benchmark: every policy plays the same seeds of both modes through the real
// simulation; prints a table per mode and checks the Challenge aims (the exit status says
// whether they are all met).
//   play_bench [seeds]      50 seeds by default
// For tuning, PLAY_WORTH, PLAY_SIGHT, PLAY_DECAY, PLAY_REST, PLAY_CHASE, PLAY_NEW, PLAY_BOTNEW,
// PLAY_GIVEWAY, PLAY_BOTS, PLAY_GAIN, PLAY_FLOOR, PLAY_FOOD and PLAY_MINUTES override one
// Challenge number each for the run.
#include <atomic>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <thread>
#include <vector>
#include "MatchRecord.h"
#include "PlayTable.h"
#include "sim/Rules.h"

namespace {

PlayTable playAll(const sim::Rules& rules, int seeds, unsigned threads) {
    struct Job {
        Policy::Kind kind;
        long seed;
    };
    std::vector<Job> jobs;
    for (Policy::Kind kind : Policy::kAll)
        for (int s = 1; s <= seeds; ++s) jobs.push_back({kind, s});
    PlayTable table;
    std::mutex lock;
    std::atomic<size_t> next{0};
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) {
        pool.emplace_back([&] {
            for (size_t i = next++; i < jobs.size(); i = next++) {
                const MatchRecord m = MatchRecord::play(rules, jobs[i].kind, jobs[i].seed);
                const std::lock_guard<std::mutex> hold(lock);
                table.add(jobs[i].kind, m);
            }
        });
    }
    for (std::thread& t : pool) t.join();
    return table;
}

} // namespace

int main(int argc, char** argv) {
    const int seeds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    // Shares the machine: at most five threads.
    const unsigned threads = std::max(1u, std::min(5u, std::thread::hardware_concurrency()));

    const sim::Rules challenge = sim::Rules::challengeRules();
    sim::Rules tweak = challenge;
    if (const char* w = std::getenv("PLAY_WORTH")) tweak.challenge.worthShare = std::atof(w);
    if (const char* w = std::getenv("PLAY_SIGHT")) tweak.challenge.sight = std::atof(w);
    if (const char* w = std::getenv("PLAY_DECAY")) tweak.challenge.decayPerSecond = std::atof(w);
    if (const char* w = std::getenv("PLAY_REST")) tweak.challenge.boostRest = std::atof(w);
    if (const char* w = std::getenv("PLAY_CHASE")) tweak.challenge.chaseSeconds = std::atof(w);
    if (const char* w = std::getenv("PLAY_NEW")) tweak.challenge.newcomerSeconds = std::atof(w);
    if (const char* w = std::getenv("PLAY_BOTS")) tweak.aiBalls = std::atoi(w);
    if (const char* w = std::getenv("PLAY_GAIN")) tweak.challenge.eatGain = std::atof(w);
    if (const char* w = std::getenv("PLAY_FLOOR")) tweak.challenge.decayFloor = std::atoi(w);
    if (const char* w = std::getenv("PLAY_FOOD")) tweak.seedFood = std::atoi(w);
    if (const char* w = std::getenv("PLAY_GIVEWAY")) tweak.challenge.giveWayReach = std::atof(w);
    if (const char* w = std::getenv("PLAY_BOTNEW")) tweak.challenge.botNewcomerSeconds = std::atof(w);
    if (const char* w = std::getenv("PLAY_MINUTES")) tweak.matchSteps = std::atoi(w) * 60 * tweak.stepsPerSecond;
    const PlayTable c = playAll(tweak, seeds, threads);
    std::cout << "## Challenge (" << seeds << " seeds per policy, " << challenge.matchSteps / challenge.stepsPerSecond << " s matches)\n\n";
    c.print(std::cout);
    std::cout << "\nChallenge aims:\n";
    const bool met = c.checkChallengeAims(std::cout);

    const sim::Rules classic = sim::Rules::classic();
    const PlayTable k = playAll(classic, seeds, threads);
    std::cout << "\n## Classic (" << seeds << " seeds per policy, " << classic.matchSteps / classic.stepsPerSecond << " s matches, no aims)\n\n";
    k.print(std::cout);
    std::cout << "\n" << (met ? "every Challenge aim met" : "some Challenge aims MISSED") << "\n";
    return met ? 0 : 1;
}
