/*
 * Holds the player's settings, counts, records, skins and items in memory and keeps the shared
 * key-value store in step with them. getInstance creates the object, whose init fills the fields
 * through readStore and then gives the store its merge function and takeover listener. From then
 * on a change goes to the field and the store in the same call; achievement skin progress has no
 * field and lives in the store alone. After a takeover merge has reconciled the two instances'
 * values, and readStore loads the fields again.
 */
#include "profile/DataManager.h"
#include <algorithm>
#include <climits>
#include <optional>
#include <utility>
#include <cstdint>
#include <new>
#include <string>
#include <vector>
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/io/KeyValueStore.h"
#include "util/NumberText.h"
#include "util/Saturating.h"

namespace {

constexpr const char* kLogTag = "profile";
constexpr int kSkinCount = 16;
// Skins 1 to 10 count as owned when the store has no key for them; 11 to 16 do not.
constexpr int kOwnedFromStart = 10;
constexpr int kItemCount = 2;
constexpr int kNameCount = 40;
constexpr int kAchiSkinCount = 6;
// Draws before the name pool falls back to a scan: far more than a sane pool ever needs, and
// a bound so an exhausted pool cannot hang the match set-up.

kite::KeyValueStore& store() { return kite::KeyValueStore::instance(); }

// Stored profiles and mergeRuleFor both depend on this spelling: the prefix "skin_" is what
// selects the rule that keeps a skin owned.
std::string skinKey(int skin) { return "skin_" + toString<int>(skin); }
// mergeRuleFor lists the resulting keys, "daoju_num_1" and "daoju_num_2", by hand, so a change
// here or a third item needs a change there.
std::string itemKey(int item) { return "daoju_num_" + toString<int>(item); }

// Skins are numbered from 1 while skinStatus starts at 0, so callers check here before they index
// with skin - 1. The text in what only labels the log line.
bool validSkin(int skin, const char* what) {
    if (skin >= 1 && skin <= kSkinCount) return true;
    kite::logWarning(kLogTag, "%s: skin %d is outside 1..%d, ignored", what, skin, kSkinCount);
    return false;
}

bool validItem(int item, const char* what) {
    if (item >= 1 && item <= kItemCount) return true;
    kite::logWarning(kLogTag, "%s: item %d is outside 1..%d, ignored", what, item, kItemCount);
    return false;
}

} // namespace

DataManager* DataManager::dataManager = nullptr;

// The pointer is set only after init succeeds. On failure the caller gets null, and the next call
// tries again from the start.
DataManager* DataManager::getInstance() {
    if (!dataManager) {
        DataManager* created = new (std::nothrow) DataManager();
        if (created && !created->init()) {
            delete created;
            created = nullptr;
        }
        dataManager = created;
    }
    return dataManager;
}

void DataManager::destroyInstanceForTesting() {
    if (dataManager) dataManager->release();
    // Cleared after the release, so that a destructor run by it still sees itself as the current
    // instance.
    dataManager = nullptr;
}

// The profile argument is not used: the batch is opened on the one store that the setters write
// to, and lasts as long as this object.
DataManager::Changes::Changes(DataManager&) : batch_(store()) {}

DataManager::~DataManager() {
    // The store's hooks belong to the current instance. An old one destroyed after a new one has
    // been created must leave them alone, or the new one would miss takeovers. With no instance
    // set, as after a failed init, they are cleared.
    if (dataManager == this || !dataManager) {
        store().setTakeOverListener(nullptr);
        store().setMerge(nullptr);
    }
    delete[] skinStatus;
}

namespace {

// What a loaded value may be: a count or balance below 0 is clamped to 0; an index outside its
// range takes the default, as does a value of the wrong type.
struct IntRule {
    std::string key;
    int def;
    int lo;
    int hi;
    bool clamp;
    // Where readStore puts the result. It may point at a local of readStore, so a rule must not
    // outlive that call.
    int* field;
};

} // namespace

bool DataManager::init() {
    skinStatus = new (std::nothrow) bool[kSkinCount]();
    if (!skinStatus) return false;
    readStore();
    store().setMerge(&DataManager::merge);
    // The listener captures this, which is why the destructor has to take it out of the store.
    store().setTakeOverListener([this] { readStore(); });
    return true;
}

void DataManager::readStore() {
    kite::KeyValueStore& kv = store();
    kite::KeyValueStore::Values fixes;
    std::vector<std::string> notes;
    // A missing key gives the default and is not written back; only a value of the wrong type is
    // added to fixes and notes.
    auto readBool = [&](const std::string& key, bool def) {
        auto it = kv.values().find(key);
        if (it == kv.values().end()) return def;
        if (const bool* b = std::get_if<bool>(&it->second)) return *b;
        fixes[key] = def;
        notes.push_back(key + " (not true or false, now " + (def ? "true" : "false") + ")");
        return def;
    };
    auto readInt = [&](const IntRule& r) {
        auto it = kv.values().find(r.key);
        if (it == kv.values().end()) return r.def;
        const int32_t* stored = std::get_if<int32_t>(&it->second);
        if (!stored) {
            fixes[r.key] = r.def;
            notes.push_back(r.key + " (not a number, now " + std::to_string(r.def) + ")");
            return r.def;
        }
        if (*stored >= r.lo && *stored <= r.hi) return static_cast<int>(*stored);
        // With clamp the nearer bound is taken: a coinNum of -5 becomes 0. Without it the default
        // is: a bestRank of 25 becomes 20, and a nameIndex of 41 becomes 1.
        const int mended = !r.clamp ? r.def : *stored < r.lo ? r.lo : r.hi;
        fixes[r.key] = mended;
        notes.push_back(r.key + " (" + std::to_string(*stored) + ", now " + std::to_string(mended) + ")");
        return mended;
    };

    isMusic = readBool("isMusic", true);
    isAudio = readBool("isAudio", true);
    // Read only so that a bad stored value is mended; the result is dropped, because
    // getAchievementSkinsOpened asks the store itself.
    int achiProgress = 0;
    // Defaults of the counted keys must agree with those in mergeRuleFor, such as 200 for coinNum
    // and 1 for each item, or a merge would add the wrong difference.
    const IntRule ints[] = {
        {"playTimes", 0, 0, INT_MAX, true, &playCount},
        {"coinNum", 200, 0, INT_MAX, true, &coinNum},
        {"bestScore", 0, 0, INT_MAX, true, &bestScore},
        {"totalKillNum", 0, 0, INT_MAX, true, &totalKillNum},
        {"survivalTime", 0, 0, INT_MAX, true, &survivalTime},
        {"bestKillNum", 0, 0, INT_MAX, true, &bestKillNum},
        {"bestRank", 20, 1, 20, false, &bestRank},
        {"nameIndex", 1, 1, kNameCount, false, &nameIndex},
        {"nowUseSkinIndex", 1, 1, kSkinCount, false, &skinInUse},
        {itemKey(1), 1, 0, INT_MAX, true, &itemStock[0]},
        {itemKey(2), 1, 0, INT_MAX, true, &itemStock[1]},
        {"nowOpenAchiSkinIndex", 0, 0, kAchiSkinCount, true, &achiProgress},
        {"gameMode", 0, 0, 1, false, &gameMode},
    };
    for (const IntRule& r : ints) *r.field = readInt(r);

    for (int n = 1; n <= kSkinCount; ++n) skinStatus[n - 1] = readBool(skinKey(n), n <= kOwnedFromStart);
    // The corrections were gathered aside while the stored values were being read, and are handed
    // over together at the end.
    kv.mend(fixes, notes);
}

namespace {

// Count adds this instance's change to the disk's number, Most and Least keep the larger or the
// smaller, and Latest takes this instance's value only if it changed since the base.
enum class MergeRule { Count, Most, Least, Latest };

struct KeyMerge {
    MergeRule rule;
    // Used by the Count rule when the base has no such key.
    int def;  // what a missing key counts as
};

KeyMerge mergeRuleFor(const std::string& key) {
    static const std::pair<const char*, KeyMerge> rules[] = {
        {"playTimes", {MergeRule::Count, 0}},     {"coinNum", {MergeRule::Count, 200}},
        {"totalKillNum", {MergeRule::Count, 0}},  {"daoju_num_1", {MergeRule::Count, 1}},
        {"daoju_num_2", {MergeRule::Count, 1}},   {"bestScore", {MergeRule::Most, 0}},
        {"survivalTime", {MergeRule::Most, 0}},   {"bestKillNum", {MergeRule::Most, 0}},
        {"nowOpenAchiSkinIndex", {MergeRule::Most, 0}}, {"bestRank", {MergeRule::Least, 20}},
    };
    for (const auto& [name, merge] : rules)
        if (key == name) return merge;
    // A skin owned by either instance stays owned.
    if (key.rfind("skin_", 0) == 0) return {MergeRule::Most, 0};
    // What is left are choices, such as the sound switches, the skin in use and the game mode, for
    // which neither value is better.
    return {MergeRule::Latest, 0};
}

// Bools count as 0 and 1, so "owned" beats "not owned".
std::optional<int64_t> numberOf(const kite::KeyValueStore::Values& values, const std::string& key) {
    auto it = values.find(key);
    if (it == values.end()) return std::nullopt;
    if (const bool* b = std::get_if<bool>(&it->second)) return *b ? 1 : 0;
    return std::get<int32_t>(it->second);
}

} // namespace

// base is the common starting point, mine this instance's values and disk what the file holds now.
// The result starts as disk, so keys that only the file has are kept.
kite::KeyValueStore::Values DataManager::merge(const kite::KeyValueStore::Values& base,
                                               const kite::KeyValueStore::Values& mine,
                                               const kite::KeyValueStore::Values& disk) {
    kite::KeyValueStore::Values out = disk;
    for (const auto& [key, value] : mine) {
        auto was = base.find(key);
        const bool changedHere = was == base.end() || was->second != value;
        const KeyMerge m = mergeRuleFor(key);
        auto onDisk = disk.find(key);
        // Values of different types cannot be compared as numbers, so they are treated like a
        // choice. A value unchanged here leaves the disk's in place, unless the disk has none.
        if (m.rule == MergeRule::Latest || onDisk == disk.end() ||
            onDisk->second.index() != value.index()) {
            if (changedHere || onDisk == disk.end()) out[key] = value;
            continue;
        }
        const int64_t here = *numberOf(mine, key);
        const int64_t there = *numberOf(disk, key);
        int64_t merged = there;
        if (m.rule == MergeRule::Count) {
            // With a base of 200 coins, 250 here and 230 on disk, the result is 230 + (250 - 200)
            // = 280, so both gains count. If the base lacks the key, the 200 comes from the
            // default.
            const int64_t from = numberOf(base, key).value_or(m.def);
            // The sum is done in 64 bits, so it cannot overflow before it is clamped. Coins stop
            // at 0: a base of 200, 50 here and 20 on disk would give -130.
            merged = std::clamp<int64_t>(there + (here - from), key == "coinNum" ? 0 : INT_MIN, INT_MAX);
        } else if (m.rule == MergeRule::Most) {
            merged = std::max(here, there);
        } else {
            merged = std::min(here, there);
        }
        // The value goes back in the type it had; a skin flag turned into an integer would fail
        // readBool's type check.
        if (std::holds_alternative<bool>(value)) out[key] = merged != 0;
        else out[key] = static_cast<int32_t>(merged);
    }
    return out;
}

void DataManager::setIsMusic(bool on) {
    isMusic = on;
    store().setBool("isMusic", on);
}

void DataManager::setIsAudio(bool on) {
    isAudio = on;
    store().setBool("isAudio", on);
}

void DataManager::addPlay() {
    playCount = saturatingAdd(playCount, 1);
    store().setInt("playTimes", playCount);
}

void DataManager::addCoins(int delta) {
    const int balance = saturatingAdd(coinNum, delta);
    // A balance of 30 with a delta of -50 comes to -20 and is kept as 0.
    coinNum = balance < 0 ? 0 : balance;
    store().setInt("coinNum", coinNum);
}

// A score that does not beat the record changes nothing and writes nothing, so callers can pass
// every result.
void DataManager::setBestScore(int v) {
    if (v <= bestScore) return;
    bestScore = v;
    store().setInt("bestScore", v);
}

void DataManager::setSurvivalTime(int v) {
    if (v <= survivalTime) return;
    survivalTime = v;
    store().setInt("survivalTime", v);
}

void DataManager::setBestKillNum(int v) {
    if (v <= bestKillNum) return;
    bestKillNum = v;
    store().setInt("bestKillNum", v);
}

void DataManager::setGameMode(int mode) {
    if (mode != 0 && mode != 1) return;
    gameMode = mode;
    store().setInt("gameMode", mode);
}

// A lower rank is better, so the test is the reverse of the other records: from 20, a 7 is stored
// and a later 9 is ignored.
void DataManager::setBestRank(int v) {
    if (v >= bestRank) return;
    bestRank = v;
    store().setInt("bestRank", v);
}

void DataManager::addTotalKills(int kills) {
    totalKillNum = saturatingAdd(totalKillNum, kills);
    store().setInt("totalKillNum", totalKillNum);
}

int DataManager::getItemStock(int item) const {
    if (!validItem(item, "getDaojuNum")) return 0;
    return itemStock[item - 1];
}

void DataManager::addItemStock(int item, int delta) {
    if (!validItem(item, "setDaojuNum")) return;
    const int stock = saturatingAdd(itemStock[item - 1], delta);
    store().setInt(itemKey(item), stock);
    itemStock[item - 1] = stock;
}

bool DataManager::ownsSkin(int skin) const {
    if (!validSkin(skin, "getSkinStatusByIndex")) return false;
    return skinStatus[skin - 1];
}

// Ownership is only ever granted here, which fits the merge rule that lets "owned" win.
void DataManager::unlockSkin(int skin) {
    if (!validSkin(skin, "openSkinStatusByIndex")) return;
    skinStatus[skin - 1] = true;
    store().setBool(skinKey(skin), true);
}

void DataManager::setSkinInUse(int skin) {
    if (!validSkin(skin, "setNowUseSkinIndex")) return;
    skinInUse = skin;
    store().setInt("nowUseSkinIndex", skin);
}

int DataManager::getAchievementSkinsOpened() const { return store().getInt("nowOpenAchiSkinIndex", 0); }

// An out-of-range value is refused and the stored one stays, whereas readStore clamps: a stored 9
// becomes 6, but a 9 passed here is ignored.
void DataManager::setAchievementSkinsOpened(int v) {
    if (v < 0 || v > kAchiSkinCount) {
        kite::logWarning(kLogTag, "setNowOpenAchiSkinIndex: %d is outside 0..%d, ignored", v, kAchiSkinCount);
        return;
    }
    store().setInt("nowOpenAchiSkinIndex", v);
}

int DataManager::nextNameIndex() {
    // A cyclic step through the 40 names, whatever the name says. A stored index outside the
    // range (a hand-edited profile) restarts the cycle at 1.
    nameIndex = (nameIndex >= 1 && nameIndex < kNameCount) ? nameIndex + 1 : 1;
    // The merge treats this key as a choice, so a step taken here replaces the disk's index
    // instead of being added to it.
    store().setInt("nameIndex", nameIndex);
    return nameIndex;
}

