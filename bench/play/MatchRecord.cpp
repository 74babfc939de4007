/*
 * Plays one match to its end with a policy in the player's place and condenses it into a record.
 * The policy sees only screen views, each built from the world and the view before it, and its
 * command goes into the next world step. Events of each step are matched to bots through a table
 * of ball keys, while time, score, place and kills are read from the world once it is over.
 */
#include "MatchRecord.h"

#include <array>
#include <unordered_map>
#include <unordered_set>
#include "ScreenView.h"
#include "engine/base/Rand48.h"
#include "sim/World.h"

MatchRecord MatchRecord::play(const sim::Rules& rules, Policy::Kind kind, long seed, int lookSteps) {
    sim::MatchSetup setup;
    setup.rules = rules;
    setup.randomState = kite::Rand48::fromSeed(seed).state();
    sim::World world(setup);
    Policy policy(kind);
    MatchRecord m;

    // Which bot slot (id) each ball is, and which slots sped up.
    std::unordered_map<sim::BallKey, int> slotOf;
    // A set, so a slot whose id comes back under a new ball key still counts once.
    std::unordered_set<int> slots;
    std::unordered_set<int> boosted;
    auto learnBalls = [&] {
        for (const sim::Ball& b : world.balls())
            if (b.ai && slotOf.emplace(b.key, b.id).second) slots.insert(b.id);
    };
    learnBalls();

    ScreenView last = ScreenView::look(world, nullptr);
    std::array<sim::Command, 1> commands{};
    for (uint64_t step = 0; !world.isOver(); ++step) {
        commands[0] = sim::Command{};
        // With lookSteps 6 the policy decides at steps 0, 6, 12 and so on; the steps between send
        // an empty command. lookSteps must not be 0, as it is the divisor.
        if (step % static_cast<uint64_t>(lookSteps) == 0) {
            ScreenView now = ScreenView::look(world, &last);
            commands[0] = policy.decide(now);
            last = std::move(now);
        }
        world.step(commands);
        // Runs before the events are read, so that balls which appeared in this step are already
        // known.
        learnBalls();
        for (const sim::Event& e : world.events()) {
            if (e.kind == sim::EventKind::BoostStarted) {
                const auto it = slotOf.find(e.ball);
                if (it != slotOf.end()) boosted.insert(it->second);
            } else if (e.kind == sim::EventKind::BallDied) {
                if (slotOf.count(e.ball)) {
                    ++m.aiDeaths;
                } else if (e.ball == world.balls().front().key) {
                    m.edgeDeath = e.death == sim::Death::Edge;
                    m.contactDeath = e.death == sim::Death::Contact;
                    m.killedByAi = m.contactDeath && slotOf.count(e.other) > 0;
                }
            }
        }
    }
    const sim::MatchResults& r = world.results();
    m.survived = r.success;
    const float length = world.toSeconds(rules.matchSteps);
    // After a death the time is what had been used up: 180 s with 150 s left gives 30 s.
    m.seconds = r.success ? length : length - world.secondsLeft();
    m.score = r.score;
    m.place = r.place;
    m.kills = r.kills;
    m.aiSlots = static_cast<int>(slots.size());
    m.aiSlotsBoosted = static_cast<int>(boosted.size());
    return m;
}
