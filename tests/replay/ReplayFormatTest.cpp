/*
 * Checks the replay byte format from both sides: recorded matches and hand-built replays go
 * through encode and come back through decode or readHeader, and spoiled copies must be refused
 * with a fitting problem text. Bytes are spoiled after encoding, so a test that aims at a fault
 * other than the checksum has to put the CRC right as its last step.
 */
#include <gtest/gtest.h>

#include <cstring>
#include "replay/ReplayFormat.h"
#include "replay/RecordedMatch.h"

namespace {

using replay::Replay;

TEST(ReplayFormat, RoundTripKeepsEveryStepBitForBit) {
    const replaytest::RecordedMatch m = replaytest::recordMatch(3, 900, 7);
    ASSERT_TRUE(m.replay.summary.success == false);
    const std::vector<uint8_t> bytes = replay::encode(m.replay);
    Replay back;
    const replay::DecodeResult r = replay::decode(bytes, back);
    ASSERT_TRUE(r.ok) << r.problem;
    EXPECT_EQ(back.header.randomState, m.replay.header.randomState);
    EXPECT_EQ(back.header.gameVersion, "test");
    EXPECT_EQ(back.header.date, 1700000000);
    EXPECT_EQ(back.summary.finalHash, m.finalHash);
    EXPECT_EQ(back.summary.steps, m.replay.stepCount());
    // The run counts must agree before the loop indexes both lists with the same i.
    ASSERT_EQ(back.runs.size(), m.replay.runs.size());
    for (size_t i = 0; i < back.runs.size(); ++i) {
        EXPECT_EQ(back.runs[i].steps, m.replay.runs[i].steps) << "run " << i;
        EXPECT_TRUE(back.runs[i].input == m.replay.runs[i].input) << "run " << i;
    }
    // Re-encoding what was read gives the same file.
    EXPECT_EQ(replay::encode(back), bytes);
}

TEST(ReplayFormat, HeldSteeringCostsNothingAndEachNewDirectionAFewBytes) {
    replay::Replay held;
    replay::StepInput in;
    in.commands.push_back({.steer = true, .direction = {0.6f, 0.8f}});
    for (int i = 0; i < 36000; ++i) held.appendStep(in);
    // No recorder finishes this replay, so the step count is filled in by hand to match the 36000
    // appended steps.
    held.summary.steps = 36000;
    EXPECT_LT(replay::encode(held).size(), 100u);

    // A finger dragging round: a new direction every step, well under the 8 bytes of two floats.
    const replaytest::RecordedMatch busy = replaytest::recordMatch(5, 3000, 1, 0.03f);
    const uint64_t steps = busy.replay.stepCount();
    // For 3000 steps the limit is 18000 bytes, header included, where two raw floats a step would
    // take 24000.
    EXPECT_LT(replay::encode(busy.replay).size(), steps * 6);
}

// Every way a file can be wrong is refused with a line naming it.
TEST(ReplayFormat, RefusesWhatIsNotAGoodReplayNamingTheFault) {
    const std::vector<uint8_t> good = replay::encode(replaytest::recordMatch(1, 200).replay);
    // Works on a copy, so each case starts from the undamaged file; the CRC at the end is left
    // stale.
    auto patched = [&](size_t at, uint8_t v) {
        std::vector<uint8_t> b = good;
        b[at] = v;
        return b;
    };
    // Recomputes the CRC over all but the last four bytes and stores it there lowest byte first:
    // 0x11223344 becomes 44 33 22 11. Without it the stale checksum would be a second fault in the
    // file.
    auto withCrc = [](std::vector<uint8_t> b) {
        const uint32_t c = replay::crc32(std::span<const uint8_t>(b).first(b.size() - 4));
        for (int i = 0; i < 4; ++i) b[b.size() - 4 + static_cast<size_t>(i)] = static_cast<uint8_t>(c >> (8 * i));
        return b;
    };
    const std::string text = "{\"isMusic\": true}";
    // The "another format" case keeps its stale CRC yet expects the format message, so decode must
    // judge the format before the checksum.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* says;
    } cases[] = {
        {"empty", {}, "not a replay file"},
        {"a profile", std::vector<uint8_t>(text.begin(), text.end()), "not a replay file"},
        {"another format", patched(8, 9), "replay format 9 is not one"},
        {"cut short", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size()) / 2), "cut short"},
        {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 12), "cut short"},
        {"a byte flipped", patched(good.size() / 2, good[good.size() / 2] ^ 0x40), "checksum does not match"},
        {"other rules", withCrc(patched(14, 77)), "another version of the rules (77"},
        {"unknown mode", withCrc(patched(18, 9)), "mode this game cannot play"},
    };
    for (const Case& c : cases) {
        Replay out;
        const replay::DecodeResult r = replay::decode(c.bytes, out);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_NE(r.problem.find(c.says), std::string::npos) << c.what << ": " << r.problem;
    }
    std::vector<uint8_t> longer = good;
    longer.push_back(0);
    Replay out;
    EXPECT_NE(replay::decode(longer, out).problem.find("bytes after its end"), std::string::npos);
}

// A run count far beyond what the file could hold is refused, not reserved for.
TEST(ReplayFormat, AnImpossibleRunCountIsDamageNotAnAllocation) {
    replay::Replay empty;
    std::vector<uint8_t> b = replay::encode(empty);
    // The run count is the last byte before the checksum: make it 2^40, then length and CRC right.
    b.resize(b.size() - 5);
    // Seven bits a byte, lowest group first, the high bit meaning that more follow: five empty
    // groups shift 0x20 by 35 bits, and 2^5 * 2^35 = 2^40.
    for (uint8_t v : {0x80, 0x80, 0x80, 0x80, 0x80, 0x20}) b.push_back(v);
    // Room for the CRC is made first, so that b.size() is already the final length when it is
    // written at offset 10. The CRC covers that length and so comes last.
    b.resize(b.size() + 4);
    for (int i = 0; i < 4; ++i) b[10 + static_cast<size_t>(i)] = static_cast<uint8_t>(b.size() >> (8 * i));
    const uint32_t c = replay::crc32(std::span<const uint8_t>(b).first(b.size() - 4));
    for (int i = 0; i < 4; ++i) b[b.size() - 4 + static_cast<size_t>(i)] = static_cast<uint8_t>(c >> (8 * i));
    Replay out;
    const replay::DecodeResult r = replay::decode(b, out);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.problem.find("damaged"), std::string::npos) << r.problem;
}

TEST(ReplayFormat, HeaderAloneReadsForLists) {
    const replaytest::RecordedMatch m = replaytest::recordMatch(2, 100);
    const std::vector<uint8_t> bytes = replay::encode(m.replay);
    replay::Header h;
    replay::Summary s;
    ASSERT_TRUE(replay::readHeader(bytes, h, s));
    EXPECT_EQ(s.steps, m.replay.stepCount());
    EXPECT_EQ(s.score, m.replay.summary.score);
    // Twenty bytes are too few for the header and summary, which must give false.
    EXPECT_FALSE(replay::readHeader(std::span<const uint8_t>(bytes).first(20), h, s));
}

} // namespace
