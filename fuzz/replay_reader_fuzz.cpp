// Feeds arbitrary bytes to the replay reader, as they are and with their length and checksum
// made right: it either refuses them with a reason or gives a replay that writes back to a file
// it reads the same, and a short one plays and seeks without fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>
#include "replay/ReplayFormat.h"
#include "replay/ReplayPlayback.h"

namespace {

void check(const std::vector<uint8_t>& bytes) {
    replay::Replay r;
    const replay::DecodeResult read = replay::decode(bytes, r);
    if (!read.ok) {
        if (read.problem.empty()) std::abort();
        return;
    }
    replay::Replay again;
    const std::vector<uint8_t> written = replay::encode(r);
    if (!replay::decode(written, again).ok || replay::encode(again) != written) std::abort();
    if (again.stepCount() != r.summary.steps || again.runs.size() != r.runs.size()) std::abort();
    for (size_t i = 0; i < r.runs.size(); ++i)
        if (!(again.runs[i].input == r.runs[i].input) || again.runs[i].steps != r.runs[i].steps) std::abort();
    // Playing is the whole match: only short ones, so that a run stays quick.
    if (r.summary.steps <= 2000) {
        replay::ReplayPlayback p;
        std::string problem;
        if (p.open(r, problem)) {
            p.seek(p.length() / 2);
            p.seek(p.length());
            if (!p.atEnd()) std::abort();
        } else if (problem.empty()) {
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    check(bytes);
    // The same bytes with their length and checksum made right, so that the fuzzer reaches
    // the records behind them.
    if (size >= 18) {
        for (int i = 0; i < 4; ++i) bytes[10 + static_cast<size_t>(i)] = static_cast<uint8_t>(size >> (8 * i));
        const uint32_t c = replay::crc32(std::span<const uint8_t>(bytes).first(size - 4));
        for (int i = 0; i < 4; ++i) bytes[size - 4 + static_cast<size_t>(i)] = static_cast<uint8_t>(c >> (8 * i));
        check(bytes);
    }
    return 0;
}
