#pragma once
// The kept replays, newest first, a page of rows at a time: when (month:day hour:minute), the
// score, the place, the length, and a badge for the mode (green: classic); each row watches,
// stars (kept past the last 30) or unstars, exports and deletes its replay.
#include <string>
#include <vector>
#include "screen/BaseLayer.h"
#include "profile/ReplayStore.h"

class ReplayListLayer : public BaseLayer {
public:
    static constexpr int kRows = 6;
    static constexpr const char* kName = "ReplayListLayer";

    static ReplayListLayer* createLayer();
    bool init() override;
    void initData() override;
    void initUI() override;


    void watch(size_t entry);
    void toggleStar(size_t entry);
    void exportEntry(size_t entry);
    void remove(size_t entry);
    void turnPage(int by);

private:
    void showRows();
    void close();

    ReplayStore store{""};
    std::vector<ReplayStore::Entry> entries;
    int page = 0;
    std::string lastMessage;
    kite::Node* body = nullptr;   // owned through the scene graph
    kite::Node* rows = nullptr;   // the rows of the page shown, made again on every change
};
