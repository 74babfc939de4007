#pragma once
// The player's profile over the engine's key-value store: every key read once at creation and
// every change written through at once (the changes under one Changes as one write). Also the
// (unsaved) pool of AI names of a match.
#include "engine/base/Ref.h"
#include "engine/io/KeyValueStore.h"

class DataManager : public kite::Ref {
public:
    static DataManager* getInstance();

    // The profile changes made while one lives (a match's results) reach the disk together or
    // not at all.
    class Changes {
    public:
        explicit Changes(DataManager& profile);

    private:
        kite::KeyValueStore::Batch batch_;
    };

    // How a second instance that takes the profile over keeps both instances' progress: counts
    // added, records kept where better, choices as last made.
    static kite::KeyValueStore::Values merge(const kite::KeyValueStore::Values& base,
                                             const kite::KeyValueStore::Values& mine,
                                             const kite::KeyValueStore::Values& disk);

    bool getIsMusic() const { return isMusic; }
    bool getIsAudio() const { return isAudio; }
    void setIsMusic(bool on);
    void setIsAudio(bool on);

    int getPlayCount() const { return playCount; }
    int getCoinNum() const { return coinNum; }
    int getBestScore() const { return bestScore; }
    int getTotalKillNum() const { return totalKillNum; }
    int getSurvivalTime() const { return survivalTime; }
    int getBestKillNum() const { return bestKillNum; }
    int getBestRank() const { return bestRank; }
    int getNameIndex() const { return nameIndex; }
    int getSkinInUse() const { return skinInUse; }
    // The match mode the menu starts: 0 Classic (also for a profile that never chose), 1 Challenge.
    int getGameMode() const { return gameMode; }
    void setGameMode(int mode);

    void addPlay();
    // Adds delta (may be negative); the balance never goes below 0.
    void addCoins(int delta);
    void setBestScore(int v);
    void setSurvivalTime(int v);
    void setBestKillNum(int v);
    void setBestRank(int v);
    void addTotalKills(int kills);

    int getItemStock(int item) const;
    void addItemStock(int item, int delta);
    bool ownsSkin(int skin) const;
    void unlockSkin(int skin);
    void setSkinInUse(int skin);
    int getAchievementSkinsOpened() const;
    void setAchievementSkinsOpened(int v);

    // Steps the player's name cyclically (1..40) and stores it.
    int nextNameIndex();

    // Tests only: forget the instance so the next getInstance() reads the store again.
    static void destroyInstanceForTesting();

private:
    DataManager() = default;
    ~DataManager() override;
    bool init();
    // Every field from the store (at creation, and after a takeover merged the file's values).
    void readStore();

    static DataManager* dataManager;

    bool isMusic = true;
    bool isAudio = true;
    int itemStock[2] = {1, 1};
    bool* skinStatus = nullptr;   // 16 flags, skin n at [n - 1]
    int skinInUse = 1;
    int nameIndex = 1;
    int playCount = 0;
    int coinNum = 200;
    int bestScore = 0;
    int totalKillNum = 0;
    int survivalTime = 0;
    int bestKillNum = 0;
    int bestRank = 20;
    int gameMode = 0;
};
