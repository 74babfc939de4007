#include "profile/DataManager.h"
#include <cstdint>
#include <new>
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/io/KeyValueStore.h"
#include "util/NumberText.h"

namespace {

constexpr const char* kLogTag = "profile";
constexpr int kSkinCount = 16;
constexpr int kOwnedFromStart = 10;
constexpr int kItemCount = 2;
constexpr int kNameCount = 40;
constexpr int kAchiSkinCount = 6;
// Draws before the name pool falls back to a scan: far more than a sane pool ever needs, and
// a bound so an exhausted pool cannot hang the match set-up.
constexpr int kMaxNameDraws = 1000;

kite::KeyValueStore& store() { return kite::KeyValueStore::instance(); }

std::string skinKey(int skin) { return "skin_" + toString<int>(skin); }
std::string itemKey(int item) { return "daoju_num_" + toString<int>(item); }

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
    dataManager = nullptr;
}

DataManager::~DataManager() {
    delete[] skinStatus;
    delete[] aiNameUsed;
}

bool DataManager::init() {
    kite::KeyValueStore& kv = store();
    isMusic = kv.getBool("isMusic", true);
    isAudio = kv.getBool("isAudio", true);
    playTimes = kv.getInt("playTimes", 0);
    coinNum = kv.getInt("coinNum", 200);
    bestScore = kv.getInt("bestScore", 0);
    totalKillNum = kv.getInt("totalKillNum", 0);
    survivalTime = kv.getInt("survivalTime", 0);
    bestKillNum = kv.getInt("bestKillNum", 0);
    bestRank = kv.getInt("bestRank", 20);
    nameIndex = kv.getInt("nameIndex", 1);
    nowUseSkinIndex = kv.getInt("nowUseSkinIndex", 1);

    skinStatus = new (std::nothrow) bool[kSkinCount]();
    aiNameUsed = new (std::nothrow) bool[kNameCount]();
    if (!skinStatus || !aiNameUsed) return false;

    clearAINameIndex();
    for (int n = 1; n <= kSkinCount; ++n) skinStatus[n - 1] = kv.getBool(skinKey(n), n <= kOwnedFromStart);
    for (int n = 1; n <= kItemCount; ++n) daojuNum[n - 1] = kv.getInt(itemKey(n), 1);
    return true;
}

void DataManager::setIsMusic(bool on) {
    isMusic = on;
    store().setBool("isMusic", on);
}

void DataManager::setIsAudio(bool on) {
    isAudio = on;
    store().setBool("isAudio", on);
}

void DataManager::addPlayTimes() {
    ++playTimes;
    store().setInt("playTimes", playTimes);
}

void DataManager::setCoinNum(int delta) {
    // Widened so that a huge delta cannot overflow the balance.
    long long balance = static_cast<long long>(coinNum) + delta;
    if (balance < 0) balance = 0;
    if (balance > INT32_MAX) balance = INT32_MAX;
    coinNum = static_cast<int>(balance);
    store().setInt("coinNum", coinNum);
}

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

void DataManager::setBestRank(int v) {
    if (v >= bestRank) return;
    bestRank = v;
    store().setInt("bestRank", v);
}

void DataManager::setTotalKillNum(int kills) {
    totalKillNum += kills;
    store().setInt("totalKillNum", totalKillNum);
}

int DataManager::getDaojuNum(int item) const {
    if (!validItem(item, "getDaojuNum")) return 0;
    return daojuNum[item - 1];
}

void DataManager::setDaojuNum(int item, int delta) {
    if (!validItem(item, "setDaojuNum")) return;
    store().setInt(itemKey(item), daojuNum[item - 1] + delta);
    daojuNum[item - 1] += delta;
}

bool DataManager::getSkinStatusByIndex(int skin) const {
    if (!validSkin(skin, "getSkinStatusByIndex")) return false;
    return skinStatus[skin - 1];
}

void DataManager::openSkinStatusByIndex(int skin) {
    if (!validSkin(skin, "openSkinStatusByIndex")) return;
    skinStatus[skin - 1] = true;
    store().setBool(skinKey(skin), true);
}

void DataManager::setNowUseSkinIndex(int skin) {
    if (!validSkin(skin, "setNowUseSkinIndex")) return;
    nowUseSkinIndex = skin;
    store().setInt("nowUseSkinIndex", skin);
}

int DataManager::getNowOpenAchiSkinIndex() const { return store().getInt("nowOpenAchiSkinIndex", 0); }

void DataManager::setNowOpenAchiSkinIndex(int v) {
    if (v < 0 || v > kAchiSkinCount) {
        kite::logWarning(kLogTag, "setNowOpenAchiSkinIndex: %d is outside 0..%d, ignored", v, kAchiSkinCount);
        return;
    }
    store().setInt("nowOpenAchiSkinIndex", v);
}

int DataManager::getRandomNameIndex() {
    // A cyclic step through the 40 names, whatever the name says. A stored index outside the
    // range (a hand-edited profile) restarts the cycle at 1.
    nameIndex = (nameIndex >= 1 && nameIndex < kNameCount) ? nameIndex + 1 : 1;
    store().setInt("nameIndex", nameIndex);
    return nameIndex;
}

void DataManager::clearAINameIndex() {
    for (int n = 0; n < kNameCount; ++n) aiNameUsed[n] = false;
    if (nameIndex >= 1 && nameIndex <= kNameCount) aiNameUsed[nameIndex - 1] = true;
}

int DataManager::getRandomAINameIndex() {
    auto isFree = [this](int name) { return !aiNameUsed[name - 1] && name != nameIndex; };
    for (int draw = 0; draw < kMaxNameDraws; ++draw) {
        const int name = static_cast<int>(kite::random::uniform01() * kNameCount) + 1;
        if (name >= 1 && name <= kNameCount && isFree(name)) {
            aiNameUsed[name - 1] = true;
            return name;
        }
    }
    // NOTE: the draws can only all fail when (nearly) every name is taken. Rather than loop for
    // ever, take the lowest free name; with none left, lend the player's neighbour unmarked.
    for (int name = 1; name <= kNameCount; ++name) {
        if (isFree(name)) {
            aiNameUsed[name - 1] = true;
            return name;
        }
    }
    const int neighbour = ((nameIndex % kNameCount) + kNameCount) % kNameCount + 1;
    kite::logf(kLogTag, "AI name pool exhausted; reusing name %d", neighbour);
    return neighbour;
}
