/*
 * Checks how finished matches are kept as replay files: which are dropped when new ones arrive,
 * how an exported copy is named and read back, and what happens without a folder. Each replay is a
 * tiny one from madeAt(), whose date decides its age and whose score identifies it in the list.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include "profile/ReplayStore.h"
#include "replay/ReplayFormat.h"
#include "support/ScratchDir.h"

namespace {

namespace fs = std::filesystem;

// summary.steps is set by hand to agree with the single step appended above it.
replay::Replay madeAt(int64_t date, int score) {
    replay::Replay r;
    r.header.date = date;
    r.summary.score = score;
    replay::StepInput in;
    in.commands.resize(1);
    r.appendStep(in);
    r.summary.steps = 1;
    return r;
}

TEST(ReplayStore, KeepsTheLastThirtyAndEveryStarredOne) {
    std::string dir = testsupport::makeScratchDir("replays");
    ReplayStore store(dir + "/replays");
    std::string why;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(store.save(madeAt(1000 + i, i), why)) << why;
    // The two oldest are starred: they outlive thirty newer matches.
    std::vector<ReplayStore::Entry> first = store.list();
    ASSERT_EQ(first.size(), 3u);
    // The list is newest first, so first[2] and first[1] are the matches dated 1000 and 1001. The
    // one dated 1002, with score 2, stays unstarred.
    ASSERT_TRUE(store.setStarred(first[2].file, true, why)) << why;
    ASSERT_TRUE(store.setStarred(first[1].file, true, why)) << why;
    for (int i = 0; i < 31; ++i) ASSERT_TRUE(store.save(madeAt(2000 + i, 100 + i), why)) << why;
    const std::vector<ReplayStore::Entry> kept = store.list();
    // Of 3 + 31 = 34 matches two are starred and 32 are not. Thirty of the unstarred stay, so
    // scores 2 and 100 go.
    ASSERT_EQ(kept.size(), ReplayStore::kKeep + 2);
    EXPECT_EQ(kept.front().summary.score, 130);   // newest first
    int starred = 0;
    for (const ReplayStore::Entry& e : kept) {
        starred += e.starred;
        // The oldest unstarred ones went: the first match and the first of the thirty-one.
        EXPECT_NE(e.summary.score, 2);
        EXPECT_NE(e.summary.score, 100);
    }
    EXPECT_EQ(starred, 2);
    // Unstarred, a replay is one of the many again: the next save lets it go.
    ASSERT_TRUE(store.setStarred(kept.back().file, false, why));
    ASSERT_TRUE(store.save(madeAt(3000, 999), why));
    // The oldest match lost its star and one was added, which makes 32 unstarred again. Thirty of
    // them stay beside the one still starred.
    EXPECT_EQ(store.list().size(), ReplayStore::kKeep + 1);
    testsupport::removeScratchDir(dir);
}

TEST(ReplayStore, ExportNamesSayWhenTheScoreAndTheMode) {
    replay::Replay r = madeAt(1766725380, 1234);   // 2025-12-26 05:03 UTC
    EXPECT_EQ(ReplayStore::exportName(r.header, r.summary), "brevon-2025-12-26-0503-1234-classic.brvr");
    std::string dir = testsupport::makeScratchDir("export");
    ReplayStore store(dir + "/replays");
    std::string why;
    ASSERT_TRUE(store.save(r, why)) << why;
    // The test never creates the Downloads folder, so the export has to.
    const std::string path = store.exportTo(store.list().front(), dir + "/Downloads", why);
    ASSERT_FALSE(path.empty()) << why;
    replay::Replay back;
    std::string problem;
    ASSERT_TRUE(ReplayStore::load(path, back, problem)) << problem;
    EXPECT_EQ(back.summary.score, 1234);
    testsupport::removeScratchDir(dir);
}

TEST(ReplayStore, NowhereToKeepIsAFailureWithAReason) {
    ReplayStore store("");
    std::string why;
    EXPECT_FALSE(store.save(madeAt(1, 1), why));
    EXPECT_FALSE(why.empty());
    EXPECT_TRUE(store.list().empty());
}

} // namespace
