/*
 * Turns a replay into bytes and back. encode writes the header with an empty length, then the
 * runs, then fills in the length and appends a checksum; decode checks from the outside in (kind,
 * length, checksum, rules, mode) before it reads a run. Later records are coded against earlier
 * ones through a Directions table and the last command count, so both sides must update these at
 * the same points and in the same order. A change to one side's coding needs its mirror image on
 * the other.
 */
#include "replay/ReplayFormat.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace replay {
namespace {

constexpr char kMagic[8] = {'B', 'R', 'V', 'N', 'R', 'P', 'L', 'Y'};
constexpr size_t kLengthAt = 10;   // after the magic and the format version
constexpr size_t kTableSize = 16;
// A stick direction is a unit vector (or zero); keys and pads stay well inside this.
constexpr float kMaxDirection = 1.0e6f;

// These go into the top two bits of a command byte, above the six item bits, so a fifth code would
// not fit.
enum DirCode : uint8_t { kNoSteer = 0, kSame = 1, kTable = 2, kNew = 3 };
// A run's first byte: paused, "more flags follow", and the length less one in the top six bits
// (63: a varint of the rest follows). The rarer flags are in a second byte.
constexpr uint32_t kShortRuns = 63;
constexpr uint8_t kFlagPaused = 1, kFlagMore = 2;
// kMoreCount means the number of commands differs from the preceding run's, kMoreDiffer that each
// command is written out instead of one for all.
constexpr uint8_t kMoreRelease = 1, kMoreStop = 2, kMoreCount = 4, kMoreDiffer = 8;

uint32_t bitsOf(float f) { return floatBits(f); }
float floatOf(uint32_t b) { return bitsFloat(b); }

// Puts the sign in the lowest bit so that small differences either way stay short as varints: 0,
// -1, 1, -2 become 0, 1, 2, 3.
uint64_t zigzag(int64_t v) { return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63); }
int64_t unzigzag(uint64_t v) { return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1); }

// The y a unit vector with this x has (the sign apart).
uint32_t predictedY(float x) {
    // Both sides code y against this guess, so the formula must give the same bits in each;
    // another rounding would shift every y read from existing files. For an x beyond 1 the root
    // has no value and the guess is 0.
    const double y2 = 1.0 - static_cast<double>(x) * static_cast<double>(x);
    return bitsOf(static_cast<float>(y2 > 0.0 ? std::sqrt(y2) : 0.0));
}

// What the coder and the decoder both remember of the directions so far.
struct Directions {
    // Latest first and without duplicates; only the first "used" entries count. lastX holds the
    // bits of the last x written as new, which a repeat from the table leaves alone.
    std::array<kite::Vec2, kTableSize> recent{};
    size_t used = 0;
    uint32_t lastX = 0;

    // Compares bits, not values, so 0.0 and -0.0 are two directions and each comes back exactly.
    int find(kite::Vec2 d) const {
        for (size_t i = 0; i < used; ++i)
            if (bitsOf(recent[i].x) == bitsOf(d.x) && bitsOf(recent[i].y) == bitsOf(d.y)) return static_cast<int>(i);
        return -1;
    }
    // Moves the entry at "at" to the front, or inserts a new one when it is negative, dropping the
    // oldest from a full table. With A, B, C held, using C (at 2) gives C, A, B, and a new D then
    // gives D, C, A, B.
    void toFront(kite::Vec2 d, int at) {
        size_t from = at >= 0 ? static_cast<size_t>(at) : std::min(used, kTableSize - 1);
        if (at < 0 && used < kTableSize) ++used;
        for (size_t i = from; i > 0; --i) recent[i] = recent[i - 1];
        recent[0] = d;
    }
};

class Writer {
public:
    std::vector<uint8_t> out;
    void u8(uint8_t v) { out.push_back(v); }
    void fixed(uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    // Seven bits a byte, low first, the top bit saying that more follow: 300 becomes 0xAC 0x02.
    void varint(uint64_t v) {
        while (v >= 0x80) {
            out.push_back(static_cast<uint8_t>(v | 0x80));
            v >>= 7;
        }
        out.push_back(static_cast<uint8_t>(v));
    }
};

// A read past the end gives 0 and sets failed, which no method clears. Callers can therefore read
// a row of fields and test failed once, before they use the result.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> b) : bytes(b) {}
    std::span<const uint8_t> bytes;
    size_t at = 0;
    bool failed = false;

    uint8_t u8() {
        if (at >= bytes.size()) {
            failed = true;
            return 0;
        }
        return bytes[at++];
    }
    uint64_t fixed(int n) {
        uint64_t v = 0;
        for (int i = 0; i < n; ++i) v |= static_cast<uint64_t>(u8()) << (8 * i);
        return v;
    }
    uint64_t varint() {
        uint64_t v = 0;
        // Ten bytes hold 64 bits; a tenth that still asks for more is a failure. At the end of the
        // data u8 gives 0, which also ends the loop.
        for (int shift = 0; shift < 64; shift += 7) {
            const uint8_t b = u8();
            v |= static_cast<uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        failed = true;
        return 0;
    }
    // A varint that must fit in [0, max].
    uint64_t bounded(uint64_t max) {
        const uint64_t v = varint();
        if (v <= max) return v;
        failed = true;
        return 0;
    }
};

// Must stay in step with readCommand: the same bits, the same order of fields, and the same change
// to the table afterwards.
void writeCommand(Writer& w, const sim::Command& c, Directions& dirs) {
    uint8_t b = static_cast<uint8_t>((c.speedUp ? 1 : 0) | (c.slowDown ? 2 : 0) | (c.spit ? 4 : 0) |
                                     (c.split ? 8 : 0) | (c.shield ? 16 : 0) | (c.grow ? 32 : 0));
    // Without steering the direction is not stored and the table stays as it is; the reader leaves
    // a default command's direction there.
    if (!c.steer) {
        w.u8(b);
        return;
    }
    const int found = dirs.find(c.direction);
    if (found == 0) {
        w.u8(static_cast<uint8_t>(b | (kSame << 6)));
    } else if (found > 0) {
        w.u8(static_cast<uint8_t>(b | (kTable << 6)));
        w.u8(static_cast<uint8_t>(found));
    } else {
        w.u8(static_cast<uint8_t>(b | (kNew << 6)));
        const uint32_t x = bitsOf(c.direction.x);
        // Neighbouring floats of one sign have neighbouring bit patterns: from 0.5 (0x3f000000) to
        // the next float up is a difference of 1, a single byte. The subtraction is in 64 bits
        // because two patterns can lie further apart than 32 signed bits reach.
        w.varint(zigzag(static_cast<int64_t>(x) - static_cast<int64_t>(dirs.lastX)));
        const uint32_t y = bitsOf(c.direction.y);
        // The sign of y is taken off first and travels in the lowest bit. When the guess is exact
        // the whole of y is one byte, 0 for a positive y and 1 for a negative one.
        const int64_t dy = static_cast<int64_t>(y & 0x7fffffffu) - static_cast<int64_t>(predictedY(c.direction.x));
        w.varint((zigzag(dy) << 1) | (y >> 31));
        dirs.lastX = x;
    }
    dirs.toFront(c.direction, found);
}

// Returns false for a record that writeCommand would not produce, or one that runs past the end;
// the caller must then drop the whole replay, as the table no longer matches the writer's.
bool readCommand(Reader& r, sim::Command& c, Directions& dirs) {
    const uint8_t b = r.u8();
    c = sim::Command();
    c.speedUp = b & 1;
    c.slowDown = b & 2;
    c.spit = b & 4;
    c.split = b & 8;
    c.shield = b & 16;
    c.grow = b & 32;
    const uint8_t code = b >> 6;
    if (code == kNoSteer) return !r.failed;
    c.steer = true;
    int found = 0;
    if (code == kSame) {
        if (dirs.used == 0) return false;
        c.direction = dirs.recent[0];
    } else if (code == kTable) {
        found = r.u8();
        // Place 0 is refused because the writer codes it as kSame, and places from "used" on were
        // never filled.
        if (found <= 0 || static_cast<size_t>(found) >= dirs.used) return false;
        c.direction = dirs.recent[static_cast<size_t>(found)];
    } else {
        found = -1;
        const int64_t x = static_cast<int64_t>(dirs.lastX) + unzigzag(r.varint());
        if (x < 0 || x > UINT32_MAX) return false;
        const uint64_t yv = r.varint();
        const float fx = floatOf(static_cast<uint32_t>(x));
        // A bit pattern can also spell infinity, NaN or a huge number, none of which may reach the
        // world as a direction.
        if (!std::isfinite(fx) || std::fabs(fx) > kMaxDirection) return false;
        const int64_t y = static_cast<int64_t>(predictedY(fx)) + unzigzag(yv >> 1);
        // y is still without its sign here, so it must fit in 31 bits; the next line puts the sign
        // in the top one.
        if (y < 0 || y > 0x7fffffff) return false;
        const float fy = floatOf(static_cast<uint32_t>(y) | static_cast<uint32_t>((yv & 1) << 31));
        if (!std::isfinite(fy) || std::fabs(fy) > kMaxDirection) return false;
        c.direction = {fx, fy};
        dirs.lastX = static_cast<uint32_t>(x);
    }
    dirs.toFront(c.direction, found);
    return !r.failed;
}

// Mode, skin and name take one byte each and must fit in it. The field order is the one
// parseHeader reads.
void writeHeader(Writer& w, const Header& h, const Summary& s) {
    w.out.insert(w.out.end(), std::begin(kMagic), std::end(kMagic));
    w.fixed(kFormatVersion, 2);
    w.fixed(0, 4);   // the length, once known
    w.fixed(h.rulesVersion, 4);
    w.u8(static_cast<uint8_t>(h.mode));
    w.fixed(h.randomState, 8);
    w.u8(static_cast<uint8_t>(h.skin));
    w.u8(static_cast<uint8_t>(h.nameIndex));
    w.fixed(static_cast<uint64_t>(h.date), 8);
    // The length is a single byte, so a longer text keeps its first 255 characters.
    const size_t n = std::min<size_t>(h.gameVersion.size(), 255);
    w.u8(static_cast<uint8_t>(n));
    w.out.insert(w.out.end(), h.gameVersion.begin(), h.gameVersion.begin() + static_cast<std::ptrdiff_t>(n));
    w.u8(s.success ? 1 : 0);
    // A negative number would become a huge unsigned one that parseHeader refuses, so it is
    // written as 0.
    w.varint(static_cast<uint64_t>(std::max(0, s.score)));
    w.varint(static_cast<uint64_t>(std::max(0, s.kills)));
    w.varint(static_cast<uint64_t>(std::max(0, s.place)));
    w.varint(static_cast<uint64_t>(std::max(0, s.survivalSeconds)));
    // decode compares this with the sum of the runs, so the summary must carry the replay's true
    // step count before encoding.
    w.varint(s.steps);
    w.fixed(s.finalHash, 8);
}

enum class HeaderRead { Ok, NotReplay, OtherFormat, Short };

// Leaves the reader at the run count, where decode goes on. The mode is taken as it stands; decode
// checks whether it can be played.
HeaderRead parseHeader(Reader& r, Header& h, Summary& s, uint16_t& format) {
    if (r.bytes.size() < sizeof kMagic || std::memcmp(r.bytes.data(), kMagic, sizeof kMagic) != 0)
        return HeaderRead::NotReplay;
    r.at = sizeof kMagic;
    format = static_cast<uint16_t>(r.fixed(2));
    if (r.failed) return HeaderRead::Short;
    // Tested before the other fields, whose layout holds for this format alone.
    if (format != kFormatVersion) return HeaderRead::OtherFormat;
    // The length is skipped here; decode reads it separately.
    r.fixed(4);
    h.rulesVersion = static_cast<uint32_t>(r.fixed(4));
    h.mode = static_cast<sim::Mode>(r.u8());
    h.randomState = r.fixed(8);
    h.skin = r.u8();
    h.nameIndex = r.u8();
    h.date = static_cast<int64_t>(r.fixed(8));
    const size_t n = r.u8();
    h.gameVersion.clear();
    for (size_t i = 0; i < n; ++i) h.gameVersion.push_back(static_cast<char>(r.u8()));
    s.success = r.u8() != 0;
    s.score = static_cast<int>(r.bounded(INT32_MAX));
    s.kills = static_cast<int>(r.bounded(INT32_MAX));
    s.place = static_cast<int>(r.bounded(INT32_MAX));
    s.survivalSeconds = static_cast<int>(r.bounded(INT32_MAX));
    s.steps = r.bounded(UINT32_MAX);
    s.finalHash = r.fixed(8);
    return r.failed ? HeaderRead::Short : HeaderRead::Ok;
}

} // namespace

// The common reflected CRC-32, a byte at a time. The table, built on the first call, holds what
// eight single-bit steps do to each byte value. No bytes at all give 0.
uint32_t crc32(std::span<const uint8_t> bytes) {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    uint32_t c = 0xffffffffu;
    for (uint8_t b : bytes) c = table[(c ^ b) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

std::vector<uint8_t> encode(const Replay& replay) {
    Writer w;
    writeHeader(w, replay.header, replay.summary);
    w.varint(replay.runs.size());
    Directions dirs;
    // decode starts from 1 as well, so a match that opens with one command writes no count.
    size_t lastCount = 1;
    for (const Run& run : replay.runs) {
        const StepInput& in = run.input;
        bool allSame = !in.commands.empty();
        for (const sim::Command& c : in.commands) allSame = allSame && sameCommand(c, in.commands.front());
        uint8_t more = 0;
        if (in.stopBalls == 0) more |= kMoreRelease;
        if (in.stopBalls == 1) more |= kMoreStop;
        if (in.commands.size() != lastCount) more |= kMoreCount;
        if (!allSame && in.commands.size() > 1) more |= kMoreDiffer;
        const uint8_t flags = static_cast<uint8_t>((in.paused ? kFlagPaused : 0) | (more ? kFlagMore : 0));
        // Lengths 1 to 63 are stored as 0 to 62, and 63 says that a varint follows: 5 steps give
        // 4, while 100 give 63 and then 36. A run of 0 steps has no code here; appendStep makes
        // none.
        w.u8(static_cast<uint8_t>(flags | (std::min<uint32_t>(run.steps, kShortRuns + 1) - 1) << 2));
        if (run.steps > kShortRuns) w.varint(run.steps - kShortRuns - 1);
        if (more) w.u8(more);
        if (more & kMoreCount) w.varint(in.commands.size());
        lastCount = in.commands.size();
        // The player's balls mostly share one command: it is written once.
        const size_t coded = (more & kMoreDiffer) ? in.commands.size() : std::min<size_t>(1, in.commands.size());
        for (size_t i = 0; i < coded; ++i) writeCommand(w, in.commands[i], dirs);
    }
    // Counts the four checksum bytes still to come. It has to be filled in before the checksum is
    // taken, because the checksum covers it.
    const uint32_t length = static_cast<uint32_t>(w.out.size() + 4);
    for (int i = 0; i < 4; ++i) w.out[kLengthAt + static_cast<size_t>(i)] = static_cast<uint8_t>(length >> (8 * i));
    w.fixed(crc32(w.out), 4);
    return w.out;
}

// Looks at neither length, checksum nor rules version, so a file that shows in a list may still be
// refused by decode. On false the two outputs may be partly filled.
bool readHeader(std::span<const uint8_t> bytes, Header& header, Summary& summary) {
    Reader r(bytes);
    uint16_t format = 0;
    return parseHeader(r, header, summary, format) == HeaderRead::Ok;
}

// The order of the checks decides the message: a cut file would also fail its checksum, so its
// length is compared first.
DecodeResult decode(std::span<const uint8_t> bytes, Replay& out) {
    DecodeResult result;
    auto fail = [&result](std::string why) {
        result.problem = std::move(why);
        return result;
    };
    if (bytes.size() > kMaxFileBytes) return fail("not a replay: the file is far too large");
    Reader r(bytes);
    Replay replay;
    uint16_t format = 0;
    const HeaderRead head = parseHeader(r, replay.header, replay.summary, format);
    if (head == HeaderRead::NotReplay) return fail("not a replay file");
    if (head == HeaderRead::OtherFormat)
        return fail("replay format " + std::to_string(format) + " is not one this game reads (it reads format " +
                    std::to_string(kFormatVersion) + ")");
    Reader lengthReader(bytes);
    lengthReader.at = kLengthAt;
    const uint64_t length = lengthReader.fixed(4);
    if (lengthReader.failed || bytes.size() < length || head == HeaderRead::Short)
        return fail("the replay is cut short (" + std::to_string(bytes.size()) + " of " +
                    std::to_string(lengthReader.failed ? 0 : length) + " bytes)");
    if (bytes.size() > length) return fail("the replay is damaged (bytes after its end)");
    // From here the size equals the stated length, and the last four bytes are the checksum.
    const uint32_t stored = static_cast<uint32_t>(Reader(bytes.subspan(bytes.size() - 4)).fixed(4));
    if (length < kLengthAt + 8 || crc32(bytes.first(bytes.size() - 4)) != stored)
        return fail("the replay is damaged (its checksum does not match)");
    if (replay.header.rulesVersion != sim::kRulesVersion)
        return fail("the replay was made with another version of the rules (" +
                    std::to_string(replay.header.rulesVersion) + "; this game plays " +
                    std::to_string(sim::kRulesVersion) + ")");
    if (!sim::rulesFor(replay.header.mode))
        return fail("the replay is of a mode this game cannot play (" +
                    std::to_string(static_cast<int>(replay.header.mode)) + ")");

    if (replay.summary.steps > kMaxSteps)
        return fail("the replay is damaged (it claims " + std::to_string(replay.summary.steps) +
                    " steps, more than any match)");
    // Leaves the checksum out, so a record that runs into it counts as cut off.
    Reader body(bytes.first(bytes.size() - 4));
    body.at = r.at;
    const uint64_t runs = body.bounded(bytes.size());
    Directions dirs;
    // Carried from run to run: a run without kMoreCount has as many commands as the one before.
    size_t count = 1;
    uint64_t steps = 0;
    // Every run takes at least two bytes: no more can be there.
    replay.runs.reserve(static_cast<size_t>(std::min<uint64_t>(runs, (bytes.size() - body.at) / 2)));
    for (uint64_t i = 0; i < runs && !body.failed; ++i) {
        Run run;
        const uint8_t first = body.u8();
        run.steps = (first >> 2) + 1u;
        // Only 64 gets here, from six set bits. The bound keeps the sum within 32 bits.
        if (run.steps > kShortRuns) run.steps += static_cast<uint32_t>(body.bounded(UINT32_MAX - kShortRuns - 1));
        const uint8_t more = (first & kFlagMore) ? body.u8() : 0;
        // encode writes the second byte only when it has a flag to set, and never release and stop
        // together.
        if ((first & kFlagMore) && (more == 0 || (more & ~0x0f) || ((more & kMoreRelease) && (more & kMoreStop))))
            return fail("the replay is damaged (a step record makes no sense)");
        run.input.paused = first & kFlagPaused;
        run.input.stopBalls = (more & kMoreStop) ? 1 : (more & kMoreRelease) ? 0 : -1;
        if (more & kMoreCount) count = static_cast<size_t>(body.bounded(kMaxCommands));
        if ((more & kMoreDiffer) && count < 2) return fail("the replay is damaged (a step record makes no sense)");
        const size_t coded = (more & kMoreDiffer) ? count : std::min<size_t>(1, count);
        run.input.commands.resize(count);
        for (size_t k = 0; k < coded; ++k)
            if (!readCommand(body, run.input.commands[k], dirs))
                return fail("the replay is damaged (a steering record makes no sense)");
        // The single command stands for all the balls. With no commands neither loop runs.
        for (size_t k = coded; k < count; ++k) run.input.commands[k] = run.input.commands[0];
        steps += run.steps;
        // Tested after each run, so a file with too many steps stops early.
        if (steps > replay.summary.steps) return fail("the replay is damaged (more steps than it says)");
        replay.runs.push_back(std::move(run));
    }
    if (body.failed) return fail("the replay is damaged (it ends inside a record)");
    if (body.at != body.bytes.size()) return fail("the replay is damaged (bytes after its last record)");
    if (steps != replay.summary.steps) return fail("the replay is damaged (fewer steps than it says)");
    // Handed over only now: after a failure the caller's replay is unchanged.
    out = std::move(replay);
    result.ok = true;
    return result;
}

} // namespace replay
