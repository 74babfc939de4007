#pragma once
// The statistics panel: the profile's play count, coins, records and longest survival.
#include "screen/BaseLayer.h"

class InfoLayer : public BaseLayer {
public:
    static InfoLayer* createLayer();

    bool init() override;
    void initData() override;
    void initUI() override;
    void dealButtonClick(kite::Ref* sender);
    bool closeByBack() override;


private:
    // Slides the panel away, then removes it.
    void close();
    kite::Node* panelInfo = nullptr;
    int playCount = 0;
    int coinNum = 0;
    int bestScore = 0;
    int totalKillNum = 0;
    int bestKillNum = 0;
    int bestRank = 0;
    int timeMin = 0;
    int timeSec = 0;
};
