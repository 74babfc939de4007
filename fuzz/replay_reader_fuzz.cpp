// Feeds arbitrary bytes to the replay reader: it either refuses them with a reason or gives a
// replay that writes back to a file it reads the same, and a short one plays and seeks without
// fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include "replay/ReplayFormat.h"
#include "replay/ReplayPlayback.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    replay::Replay r;
    const replay::DecodeResult read = replay::decode({data, size}, r);
    if (!read.ok) {
        if (read.problem.empty()) std::abort();
        return 0;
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
    return 0;
}
