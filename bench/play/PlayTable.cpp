/*
 * Turns the collected match records into a Markdown table and a list of met or missed aims. Both
 * work from the same rows, one list of matches per policy, and reduce a column of figures to
 * quantiles or a predicate to a count. The table skips policies without matches, whereas the aims
 * are checked even on empty rows, so those need guards against dividing by zero. Some aims look at
 * one policy and others at every match of all policies.
 */
#include "PlayTable.h"

#include <algorithm>
#include <cstdio>

namespace {

// The q-quantile (0..1) of a list, by the nearest rank.
float quantile(std::vector<float> v, float q) {
    // Stands in for "no data", so the median of an empty row prints as 0.
    if (v.empty()) return 0.f;
    std::sort(v.begin(), v.end());
    // Adding 0.5 before the cast rounds to the nearest index. Ten values at q = 0.25 give 2.25 +
    // 0.5 and so index 2; four values at q = 0.5 give index 2, the upper of the middle two,
    // without averaging.
    const size_t i = static_cast<size_t>(q * static_cast<float>(v.size() - 1) + 0.5f);
    return v[std::min(i, v.size() - 1)];
}

// Pulls one figure out of each match as a float, so that whole numbers such as kills go through
// the same quantile.
template <class F>
std::vector<float> column(const std::vector<MatchRecord>& ms, F f) {
    std::vector<float> v;
    for (const MatchRecord& m : ms) v.push_back(static_cast<float>(f(m)));
    return v;
}

template <class F>
int count(const std::vector<MatchRecord>& ms, F f) {
    return static_cast<int>(std::count_if(ms.begin(), ms.end(), f));
}

// The arguments must fit the printf pattern. Text beyond 255 characters is cut off, not written
// past the buffer.
std::string format(const char* f, auto... args) {
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, f, args...);
    return buffer;
}

} // namespace

// Looks up with find, since [] would insert a row and can't be used on a const map. The static
// empty list makes it possible to return a reference for a policy without matches too.
const std::vector<MatchRecord>& PlayTable::row(Policy::Kind kind) const {
    static const std::vector<MatchRecord> kNone;
    const auto it = rows_.find(kind);
    return it == rows_.end() ? kNone : it->second;
}

void PlayTable::print(std::ostream& out) const {
    out << "| policy | survive | time s median (q1-q3) | score median | place median | first | kills median | "
           "deaths edge / contact | AI deaths per match | AI kills of player | deaths < 10 s |\n";
    out << "| --- | --- | --- | --- | --- | --- | --- | --- | --- | --- | --- |\n";
    for (Policy::Kind kind : Policy::kAll) {
        const auto& ms = row(kind);
        // Also keeps n above zero for the divisions below.
        if (ms.empty()) continue;
        const float n = static_cast<float>(ms.size());
        const auto times = column(ms, [](const MatchRecord& m) { return m.seconds; });
        const auto scores = column(ms, [](const MatchRecord& m) { return m.score; });
        const auto places = column(ms, [](const MatchRecord& m) { return m.place; });
        const auto kills = column(ms, [](const MatchRecord& m) { return m.kills; });
        float aiDeaths = 0.f;
        for (const MatchRecord& m : ms) aiDeaths += static_cast<float>(m.aiDeaths);
        out << "| " << Policy::name(kind) << " | "
            << format("%.0f%%", 100.f * static_cast<float>(count(ms, [](auto& m) { return m.survived; })) / n) << " | "
            << format("%.0f (%.0f-%.0f)", quantile(times, 0.5f), quantile(times, 0.25f), quantile(times, 0.75f))
            << " | " << format("%.0f", quantile(scores, 0.5f)) << " | " << format("%.0f", quantile(places, 0.5f))
            << " | " << format("%.0f%%", 100.f * static_cast<float>(count(ms, [](auto& m) { return m.place == 1; })) / n)
            << " | " << format("%.0f", quantile(kills, 0.5f)) << " | "
            << count(ms, [](auto& m) { return m.edgeDeath; }) << " / " << count(ms, [](auto& m) { return m.contactDeath; })
            << " | " << format("%.1f", aiDeaths / n) << " | " << count(ms, [](auto& m) { return m.killedByAi; })
            << " | " << count(ms, [](auto& m) { return !m.survived && m.seconds < 10.f; }) << " |\n";
    }
}

// Goes through all the aims even after a miss, so that the output shows each figure and not just
// the first failure.
bool PlayTable::checkChallengeAims(std::ostream& out) const {
    bool all = true;
    auto aim = [&](bool met, const std::string& what, const std::string& figure) {
        out << (met ? "  met     " : "  MISSED  ") << what << ": " << figure << "\n";
        all = all && met;
    };
    {
        const auto& ms = row(Policy::Kind::FleeAndEat);
        // At least 1, so an empty row yields 0% and misses the survival range instead of dividing
        // by zero.
        const float n = static_cast<float>(std::max<size_t>(ms.size(), 1));
        const float survive = static_cast<float>(count(ms, [](auto& m) { return m.survived; })) / n;
        // Stricter than the table's "first" column, which looks at the place alone: here the
        // player must also have survived.
        const float first = static_cast<float>(count(ms, [](auto& m) { return m.survived && m.place == 1; })) / n;
        aim(survive >= 0.2f && survive <= 0.6f, "flee-and-eat survives the whole match in 20-60%",
            format("%.0f%%", 100.f * survive));
        aim(first <= 0.3f, "flee-and-eat finishes first in at most 30%", format("%.0f%%", 100.f * first));
    }
    {
        // Without hunter matches the median is 0, which misses the aim.
        const auto kills = column(row(Policy::Kind::Hunter), [](const MatchRecord& m) { return m.kills; });
        aim(quantile(kills, 0.5f) >= 3.f, "hunter median kills >= 3", format("%.0f", quantile(kills, 0.5f)));
    }
    // Per match and per seed, as the aims are written: one bad match misses the aim.
    int matches = 0, lowest = 1 << 30, unboosted = 0, early = 0;
    int slots = 0, slotsBoosted = 0;
    float aiDeaths = 0.f;
    // The policy doesn't matter here: the bots' behaviour and early deaths are judged over every
    // row.
    for (const auto& [kind, ms] : rows_) {
        for (const MatchRecord& m : ms) {
            ++matches;
            aiDeaths += static_cast<float>(m.aiDeaths);
            lowest = std::min(lowest, m.aiDeaths);
            // One bot that never sped up is enough: 18 of 19 slots makes the match count as
            // unboosted.
            if (m.aiSlotsBoosted < m.aiSlots) ++unboosted;
            slots += m.aiSlots;
            slotsBoosted += m.aiSlotsBoosted;
            if (!m.survived && m.seconds < 3.f) ++early;
        }
    }
    // Replaces the large starting value, which would otherwise be printed as the fewest deaths.
    if (matches == 0) lowest = 0;
    const float perMatch = matches ? aiDeaths / static_cast<float>(matches) : 0.f;
    aim(matches > 0 && lowest >= 5, "AI deaths >= 5 in every match",
        format("fewest %d, %.1f on average", lowest, perMatch));
    // The verdict counts matches, while the percentage is over all bot slots, which shows how near
    // a miss was. At least one match is needed to meet the aim.
    aim(matches > 0 && unboosted == 0, "every AI speeds up at least once in every match",
        format("%d of %d matches had a bot that never did; %.0f%% of bots sped up", unboosted, matches,
               100.f * static_cast<float>(slotsBoosted) / static_cast<float>(std::max(slots, 1))));
    aim(early == 0, "no policy dies in the first 3 s in any seed", format("%d deaths", early));
    {
        const auto times = column(row(Policy::Kind::Idle), [](const MatchRecord& m) { return m.seconds; });
        // min_element on an empty list gives its end, which must not be dereferenced.
        const float shortest = times.empty() ? 0.f : *std::min_element(times.begin(), times.end());
        aim(!times.empty() && shortest >= 20.f, "the idle player survives at least 20 s in every seed",
            format("shortest %.1f s, median %.1f s", shortest, quantile(times, 0.5f)));
    }
    return all;
}
