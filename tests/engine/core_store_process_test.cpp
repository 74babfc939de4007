#include <poll.h>
// Processes on one store folder: a writer killed at random moments, and two at once.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <random>
#include <thread>
#include "StoreFixture.h"
#include "engine/io/KeyValueStore.h"
#include "engine/io/RegularFile.h"

namespace kite::test {
namespace {

constexpr int kKeys = 5;

std::string keyFor(int64_t step) {
    std::string key(1, 'k');  // appended, not concatenated: GCC 12 warns wrongly on the latter
    key += std::to_string(step % kKeys);
    return key;
}

// Step t writes key k(t mod 5) = t, so the file after step m is known exactly.
KeyValueStore::Values stateAfter(int64_t m) {
    KeyValueStore::Values v;
    for (int64_t t = std::max<int64_t>(1, m - kKeys + 1); t <= m; ++t) v[keyFor(t)] = static_cast<int32_t>(t);
    return v;
}

int64_t lastStep(const KeyValueStore::Values& v) {
    int64_t m = 0;
    for (const auto& [key, value] : v)
        if (const int32_t* i = std::get_if<int32_t>(&value)) m = std::max<int64_t>(m, *i);
    return m;
}

// Reads everything the child wrote into the pipe: the steps it confirmed.
int64_t lastConfirmed(int fd, int64_t start) {
    int64_t step = start, got = 0;
    while (::read(fd, &got, sizeof got) == static_cast<ssize_t>(sizeof got)) step = got;
    return step;
}

int roundsFromEnvironment(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && std::atoi(v) > 0 ? std::atoi(v) : fallback;
}

using StoreProcessTest = StoreFixture;

TEST_F(StoreProcessTest, AWriterKilledAtAnyMomentLeavesEveryKeyAtItsOldOrNewValue) {
    // A short run here; `make kill-test` asks for hundreds.
    const int kills = roundsFromEnvironment("BREVON_STORE_KILLS", 30);
    std::mt19937 random(20261224);
    int midWrite = 0;
    int64_t confirmed = 0;
    for (int round = 0; round < kills; ++round) {
        SCOPED_TRACE("kill " + std::to_string(round + 1));
        int progress[2];
        ASSERT_EQ(::pipe(progress), 0);
        const pid_t writer = ::fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            ::close(progress[0]);
            setLogSink([](const std::string&, const std::string&) {});
            KeyValueStore store(file);
            for (int64_t t = lastStep(store.values()) + 1;; ++t) {
                store.setInt(keyFor(t), static_cast<int32_t>(t));
                (void)!::write(progress[1], &t, sizeof t);
            }
        }
        ::close(progress[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(200, 6000)(random)));
        ASSERT_EQ(::kill(writer, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(writer, &status, 0), writer);
        ASSERT_TRUE(WIFSIGNALED(status));
        const int64_t before = confirmed;
        confirmed = lastConfirmed(progress[0], confirmed);
        ::close(progress[0]);

        // A temporary file at most: the one of the write cut short.
        const size_t temporaries = namesStartingWith("profile.json.tmp-").size();
        EXPECT_LE(temporaries, 1u);
        RegularFileRead read = readRegularFile(file, KeyValueStore::kMaxFileBytes);
        KeyValueStore::Values onDisk;
        if (read.ok()) {
            std::vector<std::string> notes;
            std::string problem;
            ASSERT_TRUE(KeyValueStore::parse(read.text, onDisk, notes, problem)) << read.text;
            EXPECT_TRUE(notes.empty());
        } else {
            ASSERT_EQ(read.result, RegularFileRead::Result::Missing);
        }
        const int64_t m = lastStep(onDisk);
        // The step confirmed last, or the one after it that was being written when killed.
        ASSERT_TRUE(m == confirmed || m == confirmed + 1) << "on disk " << m << ", confirmed " << confirmed;
        EXPECT_EQ(onDisk, stateAfter(m));
        if (m != confirmed || temporaries > 0) ++midWrite;
        if (m == confirmed + 1) confirmed = m;
        EXPECT_GE(confirmed, before);
        {
            // What the next start sees: the same values, and the leftover gone.
            KeyValueStore next(file);
            EXPECT_EQ(next.values(), onDisk);
            EXPECT_TRUE(next.savesChanges());
            EXPECT_TRUE(namesStartingWith("profile.json.tmp-").empty());
        }
        EXPECT_TRUE(namesStartingWith("profile.json.corrupt-").empty());
    }
    std::cout << "kill test: " << kills << " kills, " << midWrite << " caught mid-write, " << confirmed
              << " writes confirmed\n";
    EXPECT_GT(confirmed, 0);
}

TEST_F(StoreProcessTest, TwoProcessesOnOneFolderNeitherTearNorLoseAWrite) {
    constexpr int kWrites = 300;
    int go[2], report[2], release[2];
    ASSERT_EQ(::pipe(go), 0);
    ASSERT_EQ(::pipe(report), 0);
    // Both stay running till both have reported: one that quit early would let the other take
    // its lock over, which is another test's matter.
    ASSERT_EQ(::pipe(release), 0);
    pid_t players[2];
    for (int who = 0; who < 2; ++who) {
        players[who] = ::fork();
        ASSERT_GE(players[who], 0);
        if (players[who] == 0) {
            ::close(go[1]);
            ::close(report[0]);
            int inUseLines = 0;
            setLogSink([&inUseLines](const std::string&, const std::string& m) {
                if (m.find("in use by another instance") != std::string::npos) ++inUseLines;
            });
            KeyValueStore store(file);
            char c = 0;
            (void)!::read(go[0], &c, 1);  // both are open before either writes
            for (int i = 1; i <= kWrites; ++i) {
                store.setInt("count", store.getInt("count", 0) + 1);
                store.setInt(who == 0 ? "player0" : "player1", i);
            }
            const int32_t result[3] = {who, store.savesChanges() ? 1 : 0, inUseLines};
            (void)!::write(report[1], result, sizeof result);
            ::close(release[1]);
            (void)!::read(release[0], &c, 1);
            ::_exit(store.getInt("count", 0) == kWrites ? 0 : 1);
        }
    }
    ::close(go[0]);
    ::close(report[1]);
    ::close(release[0]);
    // Both children signal readiness by having the store open: give them a moment, then go.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::close(go[1]);
    // Meanwhile every read of the file is a whole store.
    int reads = 0, torn = 0;
    int exited = 0;
    int savers = 0;
    int32_t result[3];
    int reported = 0;
    std::vector<int32_t> results;
    while (exited < 2) {
        struct pollfd pending = {report[0], POLLIN, 0};
        while (reported < 2 && ::poll(&pending, 1, 0) == 1) {
            ASSERT_EQ(::read(report[0], result, sizeof result), static_cast<ssize_t>(sizeof result));
            results.insert(results.end(), result, result + 3);
            if (++reported == 2) ::close(release[1]);
        }
        RegularFileRead read = readRegularFile(file, KeyValueStore::kMaxFileBytes);
        if (read.ok()) {
            KeyValueStore::Values v;
            std::vector<std::string> notes;
            std::string problem;
            ++reads;
            if (!KeyValueStore::parse(read.text, v, notes, problem)) ++torn;
        }
        int status = 0;
        const pid_t done = ::waitpid(-1, &status, WNOHANG);
        if (done > 0) {
            ++exited;
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "each kept all its counts in memory";
        }
    }
    ASSERT_EQ(reported, 2);
    for (int i = 0; i < 2; ++i) {
        savers += results[3 * i + 1];
        // The refused one was told once; the saver never.
        EXPECT_EQ(results[3 * i + 2], results[3 * i + 1] ? 0 : 1);
    }
    ::close(report[0]);
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    EXPECT_EQ(savers, 1);
    KeyValueStore after(file);
    EXPECT_EQ(after.getInt("count", 0), kWrites);
    EXPECT_EQ(after.has("player0") + after.has("player1"), 1);
    EXPECT_EQ(after.getInt("player0", 0) + after.getInt("player1", 0), kWrites);
    std::cout << "concurrency test: " << reads << " reads while writing, " << torn << " torn\n";
}

} // namespace
} // namespace kite::test
